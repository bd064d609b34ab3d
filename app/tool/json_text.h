#pragma once

#include <string>
#include <string_view>

namespace kestrel::json {

// Appends `text` (well-formed UTF-8) as a JSON string literal, escaped exactly as nlohmann's
// compact dump writes it, so that hand-written JSON and library-written JSON are byte-identical.
void appendString(std::string &out, std::string_view text);

// The same escaping without the surrounding quotes, for a literal written in pieces.
void appendEscaped(std::string &out, std::string_view text);

}  // namespace kestrel::json
