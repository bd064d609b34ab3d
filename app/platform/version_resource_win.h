#pragma once

#include <optional>
#include <string>

namespace kestrel::version_resource {

// A string of the running executable's version information ("ProductVersion", "CompanyName"...),
// in UTF-8; nothing when the executable has no version information or no such string.
std::optional<std::string> executableString(const wchar_t *name);

// The running executable's file name, such as "kestrel.exe".
std::string executableFileName();

}  // namespace kestrel::version_resource
