// GoogleTest captures stderr through a file in the folder GetTempPathA names. Under a Windows user
// whose name has characters outside the ANSI code page, that name cannot be spelled in it and the
// capture aborts the program. Before any test runs, such a temporary folder is replaced, for this
// process only, by its short (8.3) name or else by a folder beside the test program.
#include <windows.h>

#include <string>

namespace {

bool isAscii(const std::wstring &text) {
  for (wchar_t c : text) {
    if (c > 0x7e || c < 0x20) return false;
  }
  return true;
}

std::wstring tempFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, path);
  return length > 0 && length <= MAX_PATH ? std::wstring(path, length) : std::wstring();
}

std::wstring shortName(const std::wstring &path) {
  wchar_t name[MAX_PATH + 1] = {};
  const DWORD length = GetShortPathNameW(path.c_str(), name, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? std::wstring(name, length) : std::wstring();
}

std::wstring besideProgram() {
  wchar_t program[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH + 1);
  std::wstring folder(program, length);
  folder.erase(folder.find_last_of(L'\\') + 1);
  folder += L"test-temp";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

struct AsciiTempFolder {
  AsciiTempFolder() {
    const std::wstring current = tempFolder();
    if (current.empty() || isAscii(current)) return;
    std::wstring replacement = shortName(current);
    if (replacement.empty() || !isAscii(replacement)) replacement = besideProgram();
    SetEnvironmentVariableW(L"TMP", replacement.c_str());
    SetEnvironmentVariableW(L"TEMP", replacement.c_str());
  }
} const asciiTempFolder;

}  // namespace
