/*
 * Turns the process's UTF-16 command line into UTF-8 arguments. entryArguments splits it with
 * CommandLineToArgvW and drops the program name, then passes each piece through utf8FromUtf16,
 * which measures the output first and then converts.
 */
#include "command_line.h"

#include <windows.h>

#include <shellapi.h>

#include <limits>

namespace kestrel::host {

std::string utf8FromUtf16(std::wstring_view text) {
  // Empty text, and text longer than the int count the API takes, both give an empty result.
  if (text.empty() || text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
  const int length = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, nullptr, 0, nullptr, nullptr);
  // With WC_ERR_INVALID_CHARS, an unpaired surrogate makes the measuring call fail, so the
  // argument becomes empty rather than lossy.
  if (size <= 0) return {};
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::vector<std::string> entryArguments(const wchar_t *commandLine) {
  int count = 0;
  wchar_t **arguments = CommandLineToArgvW(commandLine, &count);
  if (!arguments) return {};
  std::vector<std::string> utf8;
  // The loop starts at 1 to skip the program name, and a failed conversion still adds an entry, so
  // later arguments keep their positions.
  for (int i = 1; i < count; ++i) utf8.push_back(utf8FromUtf16(arguments[i]));
  LocalFree(arguments);
  return utf8;
}

}  // namespace kestrel::host
