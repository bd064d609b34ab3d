#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel::host {

// UTF-8 of a UTF-16 text; empty when the text is not valid UTF-16 (an unpaired surrogate).
std::string utf8FromUtf16(std::wstring_view text);

// The arguments after the program name, split by the Windows command-line rules, in UTF-8.
std::vector<std::string> entryArguments(const wchar_t *commandLine);

}  // namespace kestrel::host
