/*
 * Reads the running executable's version resource. executableString loads the whole version block
 * for the module's path, takes the first language and code page from its translation table, and
 * looks the named string up under them. executableFileName keeps only the last part of the same
 * path.
 */
#include "platform/version_resource_win.h"

#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <vector>

#include "platform/windows_text.h"

namespace kestrel::version_resource {
namespace {

std::wstring executablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    // A length equal to the buffer size means the path was cut short, so 260 characters double to
    // 520 and the call repeats; a length of zero is failure and gives an empty path.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // long paths (\\?\...) do not fit MAX_PATH
  }
}

}  // namespace

std::optional<std::string> executableString(const wchar_t *name) {
  const std::wstring path = executablePath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  // Zero also covers the empty path executablePath returns on failure.
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return std::nullopt;

  // The strings of the first language the resource lists.
  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation *translations = nullptr;
  UINT translationBytes = 0;
  // The translation table must hold at least one language and code page pair, or there is no key
  // to look the string up under.
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations),
                      &translationBytes) ||
      translationBytes < sizeof(Translation))
    return std::nullopt;
  wchar_t query[128];
  // The key is language and code page as eight hex digits, then the name: language 0x0001 with
  // code page 0x0002 and "CompanyName" gives \StringFileInfo\00010002\CompanyName.
  std::swprintf(query, sizeof query / sizeof query[0], L"\\StringFileInfo\\%04x%04x\\%ls", translations[0].language,
                translations[0].codePage, name);
  wchar_t *value = nullptr;
  UINT characters = 0;
  if (!VerQueryValueW(block.data(), query, reinterpret_cast<void **>(&value), &characters) || !value)
    return std::nullopt;
  // The count may or may not include the terminating zero.
  std::wstring_view text(value, characters);
  // Cutting at the first zero handles both kinds of count.
  if (const size_t zero = text.find(L'\0'); zero != std::wstring_view::npos) text = text.substr(0, zero);
  return windows_text::toUtf8(text);
}

std::string executableFileName() {
  return windows_text::toUtf8(std::filesystem::path(executablePath()).filename().wstring());
}

}  // namespace kestrel::version_resource
