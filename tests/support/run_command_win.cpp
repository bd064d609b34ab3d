#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/windows_text.h"
#include "run_command.h"

namespace kestrel::test {

int runShellCommand(const std::string &command) {
  // Wide, so that names outside the narrow code page reach the program; cmd.exe strips one pair
  // of quotes around the whole line, and the extra pair keeps ours.
  return _wsystem(windows_text::toWide("\"" + command + "\"").c_str());
}

std::string programPath(const std::string &buildPath) {
  // Windows builds put every program in one folder: take the one beside this test program, since
  // a cross build names it by the build machine's path.
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::filesystem::path folder = std::filesystem::path(std::wstring(self, length)).parent_path();
  const std::u8string path = (folder / std::filesystem::path(buildPath).filename()).u8string();
  return "\"" + std::string(path.begin(), path.end()) + "\"";
}

}  // namespace kestrel::test
