/*
 * Converts between UTF-16 and UTF-8 with the Win32 code-page functions, each in two calls: one
 * measures the result, the other fills it.
 */
#include <windows.h>

#include <climits>

#include "platform/windows_text.h"

namespace kestrel::windows_text {

std::string toUtf8(std::wstring_view text) {
  // The length must fit the functions' int parameter; empty or longer input gives an empty result.
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  // A failed measurement returns 0, which gives an empty string and skips the second call.
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring toWide(std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
  return out;
}

}  // namespace kestrel::windows_text
