#include "win32_window.h"

#include "engine/kestrel_engine.h"

namespace kestrel::host {
namespace {

constexpr int kIconResource = 101;

int g_liveWindows = 0;
bool g_classRegistered = false;

// Scales the caption and frame with the monitor's DPI. Looked up at run time: Windows before
// version 1607 does not have it.
void enableNonClientDpiScaling(HWND window) {
  HMODULE user32 = LoadLibraryW(L"User32.dll");
  if (!user32) return;
  using EnableNonClientDpiScaling = BOOL(WINAPI *)(HWND);
  if (FARPROC found = GetProcAddress(user32, "EnableNonClientDpiScaling"))
    reinterpret_cast<EnableNonClientDpiScaling>(reinterpret_cast<void (*)()>(found))(window);
  FreeLibrary(user32);
}

int scaled(int value, double factor) { return static_cast<int>(value * factor); }

}  // namespace

Win32Window::Win32Window(const TitleBarTheme &theme) : m_theme(theme) { ++g_liveWindows; }

Win32Window::~Win32Window() {
  --g_liveWindows;
  destroy();
  // After the window is gone: a class that still has windows cannot be unregistered.
  if (g_liveWindows == 0) unregisterClass();
}

bool Win32Window::create(const std::wstring &title, Point origin, Size size) {
  destroy();
  registerClass();
  const HMONITOR monitor = MonitorFromPoint({origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
  const double factor = kestrel_get_dpi_for_monitor(reinterpret_cast<intptr_t>(monitor)) / 96.0;
  const HWND window = CreateWindowExW(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, scaled(origin.x, factor),
                                      scaled(origin.y, factor), scaled(size.width, factor), scaled(size.height, factor),
                                      nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!window) {
    m_window = nullptr;  // a refused window may be gone without WM_DESTROY
    return false;
  }
  m_theme.apply(window);
  return onCreated();
}

void Win32Window::show() { ShowWindow(m_window, SW_SHOWNORMAL); }

void Win32Window::attachContent(HWND content) {
  m_content = content;
  // A window made as a top-level one must become a child, without a frame of its own, before it
  // is given a parent.
  const LONG_PTR style = GetWindowLongPtrW(content, GWL_STYLE);
  if (!(style & WS_CHILD))
    SetWindowLongPtrW(content, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP | WS_OVERLAPPEDWINDOW)) | WS_CHILD);
  SetParent(content, m_window);
  fitContent(SWP_FRAMECHANGED);
  SetFocus(content);
}

RECT Win32Window::clientArea() const {
  RECT area{};
  GetClientRect(m_window, &area);
  return area;
}

void Win32Window::fitContent(UINT flags) {
  const RECT area = clientArea();
  SetWindowPos(m_content, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
               flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::destroy() {
  if (m_window) DestroyWindow(m_window);
}

LRESULT Win32Window::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_DESTROY:
      m_window = nullptr;
      m_content = nullptr;
      onDestroyed();
      if (m_quitOnClose) PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      // A minimised window's client area is empty: the view keeps its size for the restore, as Qt
      // cannot paint into a window of no size (its backing store fails on one).
      if (m_content && wparam != SIZE_MINIMIZED) fitContent();
      return 0;
    case WM_ACTIVATE:
      if (m_content) SetFocus(m_content);
      return 0;
    case WM_DPICHANGED: {
      const RECT *suggested = reinterpret_cast<const RECT *>(lparam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DWMCOLORIZATIONCOLORCHANGED:
      m_theme.apply(window);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto *self = static_cast<Win32Window *>(reinterpret_cast<const CREATESTRUCTW *>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    enableNonClientDpiScaling(window);
    self->m_window = window;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  auto *self = reinterpret_cast<Win32Window *>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);  // the object may outlive it
  return self ? self->handleMessage(window, message, wparam, lparam) : DefWindowProcW(window, message, wparam, lparam);
}

void Win32Window::registerClass() {
  if (g_classRegistered) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResource));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  g_classRegistered = RegisterClassExW(&windowClass) != 0;
}

void Win32Window::unregisterClass() {
  if (!g_classRegistered) return;
  UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
  g_classRegistered = false;
}

}  // namespace kestrel::host
