#include <windows.h>
// windows.h first: the system headers below need its types.
#include <shellscalingapi.h>

#include "platform/platform_window_manager.h"
#include "platform/win32_window_manager.h"

namespace kestrel {

WindowManager *createPlatformWindowManager(QWidget *root) { return new Win32WindowManager(root); }

unsigned int monitorDpi(intptr_t monitor) {
  UINT x = 96;
  UINT y = 96;
  if (SUCCEEDED(GetDpiForMonitor(reinterpret_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y))) return y;
  return 96;
}

}  // namespace kestrel
