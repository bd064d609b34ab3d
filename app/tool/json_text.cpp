#include "tool/json_text.h"

#include <cstdint>
#include <cstring>

namespace kestrel::json {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

constexpr uint64_t hasZeroByte(uint64_t v) { return (v - kOnes) & ~v & kHighs; }

// True when one of the eight bytes is a control character, a quote or a backslash.
bool needsEscape(const char *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  const uint64_t control = (v - kOnes * 0x20) & ~v & kHighs;
  return (control | hasZeroByte(v ^ (kOnes * '"')) | hasZeroByte(v ^ (kOnes * '\\'))) != 0;
}

}  // namespace

size_t findSpecial(std::string_view text, size_t i) {
  for (; i < text.size(); ++i) {
    while (i + 8 <= text.size() && !needsEscape(text.data() + i)) i += 8;
    if (i >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == '"' || c == '\\') return i;
  }
  return text.size();
}

void appendString(std::string &out, std::string_view text) {
  out.push_back('"');
  appendEscaped(out, text);
  out.push_back('"');
}

void appendEscaped(std::string &out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  size_t run = 0;  // start of the current stretch that needs no escaping
  for (size_t i; (i = findSpecial(text, run)) < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.append(text.data() + run, text.size() - run);
}

}  // namespace kestrel::json
