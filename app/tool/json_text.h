#pragma once

#include <string>
#include <string_view>

namespace kestrel::json {

// Appends `text` (well-formed UTF-8) as a JSON string literal, escaped exactly as nlohmann's
// compact dump writes it, so that hand-written JSON and library-written JSON are byte-identical.
void appendString(std::string &out, std::string_view text);

// The same escaping without the surrounding quotes, for a literal written in pieces.
void appendEscaped(std::string &out, std::string_view text);

// Index of the first byte from `from` on that needs escaping in a JSON string (a quote, a
// backslash or a control character), or text.size().
size_t findSpecial(std::string_view text, size_t from = 0);

// Reads the JSON string literal that starts at `pos` (its opening quote) into `out`, leaving `pos`
// after its closing quote. Lone surrogate escapes become U+FFFD. False on anything malformed.
bool readString(std::string_view text, size_t &pos, std::string &out);

}  // namespace kestrel::json
