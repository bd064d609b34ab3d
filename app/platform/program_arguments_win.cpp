#include <windows.h>
// windows.h first: the system headers below need its types.
#include <shellapi.h>

#include "platform/program_arguments.h"
#include "platform/windows_text.h"

namespace kestrel {

std::vector<std::string> programArguments(int, char **) {
  int count = 0;
  LPWSTR *arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> out;
  for (int i = 1; arguments && i < count; ++i) out.push_back(windows_text::toUtf8(arguments[i]));
  LocalFree(arguments);
  return out;
}

}  // namespace kestrel
