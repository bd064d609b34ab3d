#pragma once

#include <string>
#include <string_view>

// Windows speaks UTF-16; the rest of the code speaks UTF-8.
namespace kestrel::windows_text {

// Unpaired surrogates become U+FFFD.
std::string toUtf8(std::wstring_view text);
// Malformed UTF-8 becomes U+FFFD.
std::wstring toWide(std::string_view text);

}  // namespace kestrel::windows_text
