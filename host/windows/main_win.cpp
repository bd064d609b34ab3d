// The kestrel executable on Windows: a console when one is wanted, COM, the main window and its
// message loop. Everything else happens in the engine it starts.
#include <windows.h>

#include <objbase.h>

#include <cstdlib>

#include "command_line.h"
#include "console.h"
#include "engine_project.h"
#include "host_window.h"
#include "main_window.h"

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t *, int) {
  using namespace kestrel::host;
  attachConsole();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HostWindow window(EngineProject::shipped(entryArguments(GetCommandLineW())));
  if (!runMainWindow(window)) return EXIT_FAILURE;  // the process ends here, COM with it
  CoUninitialize();
  return EXIT_SUCCESS;
}
