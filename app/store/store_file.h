#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::store_file {

// One member of the store's JSON object.
struct Member {
  enum class Kind { Text, Integer, Other };
  std::string name;
  Kind kind = Kind::Other;
  std::string text;       // Kind::Text: the decoded string
  long long integer = 0;  // Kind::Integer
  std::string json;       // Kind::Other: the value's JSON text exactly as found
};

// Reads a JSON object whose values may be megabytes long, far faster than a general parser.
// Nothing when the text is not exactly one JSON object (with nothing but white space around).
std::optional<std::vector<Member>> readObject(std::string_view text);

}  // namespace kestrel::store_file
