/*
 * Writes and reads JSON string literals. findSpecial skips eight bytes at a time until it reaches
 * a quote, backslash or control byte. appendEscaped and readString jump from one such byte to the
 * next, copying each plain run in one append. Reading decodes escapes, joins surrogate pairs and
 * turns lone surrogates into U+FFFD.
 */
#include "tool/json_text.h"

#include <cstdint>
#include <cstring>

#include "tool/big_buffer.h"

namespace kestrel::json {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighs = 0x8080808080808080ULL;

// Nonzero exactly when some byte of v is zero. Callers use only that yes/no answer, never which
// byte.
constexpr uint64_t hasZeroByte(uint64_t v) { return (v - kOnes) & ~v & kHighs; }

// True when one of the eight bytes is a control character, a quote or a backslash.
bool needsEscape(const char *p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  // Nonzero when any byte is below 0x20. Bytes of 0x80 and above have their high bit cleared by
  // ~v, so UTF-8 multibyte text never triggers it. XOR with a repeated quote or backslash turns
  // those bytes to zero for hasZeroByte.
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
  // Each round appends the plain run before the special byte, then that byte's escape.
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

namespace {

// Shifts four hex digits of either case into code, which must start at 0: "00e9" gives 0xE9. pos
// moves past each digit read, even on failure.
bool hex4(std::string_view text, size_t &pos, uint32_t &code) {
  if (pos + 4 > text.size()) return false;
  for (int k = 0; k < 4; ++k) {
    const char h = text[pos++];
    const int digit = h >= '0' && h <= '9'   ? h - '0'
                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                             : -1;
    if (digit < 0) return false;
    code = code << 4 | static_cast<uint32_t>(digit);
  }
  return true;
}

// Example: U+00E9 is below 0x800, giving 0xC0|3 = 0xC3 and then 0x80|0x29 = 0xA9.
void appendUtf8(std::string &out, uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | code >> 6));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | code >> 12));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | code >> 18));
    out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

bool escape(std::string_view text, size_t &pos, std::string &out) {
  switch (text[pos++]) {
    case '"':
      out.push_back('"');
      return true;
    case '\\':
      out.push_back('\\');
      return true;
    case '/':
      out.push_back('/');
      return true;
    case 'b':
      out.push_back('\b');
      return true;
    case 'f':
      out.push_back('\f');
      return true;
    case 'n':
      out.push_back('\n');
      return true;
    case 'r':
      out.push_back('\r');
      return true;
    case 't':
      out.push_back('\t');
      return true;
    case 'u':
      break;
    default:
      return false;
  }
  uint32_t code = 0;
  if (!hex4(text, pos, code)) return false;
  if (code >= 0xD800 && code <= 0xDBFF && text.substr(pos, 2) == "\\u") {
    const size_t save = pos;
    pos += 2;
    uint32_t low = 0;
    if (!hex4(text, pos, low)) return false;
    if (low >= 0xDC00 && low <= 0xDFFF)
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    else
      pos = save;
  }
  if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;  // a lone surrogate
  appendUtf8(out, code);
  return true;
}

}  // namespace

bool readString(std::string_view text, size_t &pos, std::string &out) {
  if (pos >= text.size() || text[pos] != '"') return false;
  ++pos;
  out.clear();
  for (;;) {
    const size_t special = findSpecial(text, pos);
    if (special >= text.size()) return false;
    if (out.empty()) reserveBig(out, special - pos);  // stored playlists are one string of megabytes
    out.append(text.substr(pos, special - pos));
    // pos steps past the special byte, landing on the escape letter when it was a backslash.
    pos = special + 1;
    const char c = text[special];
    if (c == '"') return true;
    // A backslash as the last byte is malformed too.
    if (c != '\\' || pos >= text.size()) return false;  // a raw control character
    if (!escape(text, pos, out)) return false;
  }
}

}  // namespace kestrel::json
