#pragma once

#include <string>
#include <string_view>

namespace kestrel::utf8 {

// True when the bytes are well-formed UTF-8.
bool isValid(std::string_view bytes) noexcept;

// Replaces every malformed sequence with U+FFFD (one per maximal invalid subpart, as the
// WHATWG decoder does). Leaves well-formed text untouched without copying it.
void makeValid(std::string &bytes);
std::string toValid(std::string_view bytes);

// Trims Unicode white space and the byte-order mark (U+FEFF) at both ends. The text must be
// well-formed UTF-8.
std::string_view trim(std::string_view text) noexcept;

// Whether the texts are equal when the ASCII letters A-Z are taken as a-z (URL schemes, HTTP
// field names); other bytes must match exactly.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept;

}  // namespace kestrel::utf8
