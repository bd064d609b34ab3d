#pragma once

#include "win32_window.h"

namespace kestrel::host {

// The main window's title, origin and size (in 96-DPI units).
inline constexpr const wchar_t *kMainWindowTitle = L"kestrel";
inline constexpr Win32Window::Point kMainWindowOrigin{10, 10};
inline constexpr Win32Window::Size kMainWindowSize{1280, 720};

// Creates `window` as the main window and runs the thread's message loop until the window is
// destroyed. False, without a loop, when the window cannot be created.
bool runMainWindow(Win32Window &window);

}  // namespace kestrel::host
