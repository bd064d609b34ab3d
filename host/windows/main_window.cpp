/*
 * Creates the window, sets it to quit on close, and dispatches messages until GetMessageW returns
 * zero on quit or below zero on error.
 */
#include "main_window.h"

namespace kestrel::host {

bool runMainWindow(Win32Window &window) {
  if (!window.create(kMainWindowTitle, kMainWindowOrigin, kMainWindowSize)) return false;
  window.setQuitOnClose(true);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

}  // namespace kestrel::host
