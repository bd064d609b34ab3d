#include "store/store_file.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "tool/json_text.h"
#include "tool/utf8.h"

namespace kestrel::store_file {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : m_text(text) {}

  std::optional<std::vector<Member>> object() {
    std::vector<Member> members;
    skipSpace();
    if (!take('{')) return std::nullopt;
    skipSpace();
    if (!take('}')) {
      do {
        Member member;
        skipSpace();
        if (!string(member.name)) return std::nullopt;
        skipSpace();
        if (!take(':')) return std::nullopt;
        skipSpace();
        if (!value(member)) return std::nullopt;
        members.push_back(std::move(member));
        skipSpace();
      } while (take(','));
      if (!take('}')) return std::nullopt;
    }
    skipSpace();
    if (m_pos != m_text.size()) return std::nullopt;
    return members;
  }

 private:
  bool take(char c) {
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
      ++m_pos;
      return true;
    }
    return false;
  }

  void skipSpace() {
    while (m_pos < m_text.size() &&
           (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
      ++m_pos;
  }

  bool value(Member &member) {
    if (m_pos >= m_text.size()) return false;
    const char c = m_text[m_pos];
    if (c == '"') {
      member.kind = Member::Kind::Text;
      return string(member.text);
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      const char *begin = m_text.data() + m_pos;
      long long number = 0;
      const auto [end, error] = std::from_chars(begin, m_text.data() + m_text.size(), number);
      const bool plainInteger =
          error == std::errc() && (end == m_text.data() + m_text.size() || (*end != '.' && *end != 'e' && *end != 'E'));
      if (plainInteger && !(c == '0' && end - begin > 1) && !(c == '-' && begin[1] == '0' && end - begin > 2)) {
        member.kind = Member::Kind::Integer;
        member.integer = number;
        m_pos = static_cast<size_t>(end - m_text.data());
        return true;
      }
    }
    return other(member);
  }

  // Anything else (numbers with fractions, literals, arrays, objects) is rare here: find where it
  // ends, then let the general parser check it and give its compact form.
  bool other(Member &member) {
    const size_t begin = m_pos;
    int depth = 0;
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos];
      if (c == '"') {
        std::string ignored;
        if (!string(ignored)) return false;
        continue;
      }
      if (c == '[' || c == '{') ++depth;
      if (c == ']' || c == '}') {
        if (depth == 0) break;
        --depth;
      }
      if (c == ',' && depth == 0) break;
      ++m_pos;
    }
    const auto parsed = nlohmann::json::parse(m_text.substr(begin, m_pos - begin), nullptr, false);
    if (parsed.is_discarded()) return false;
    member.kind = Member::Kind::Other;
    member.json = parsed.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return true;
  }

  bool string(std::string &out) {
    if (!take('"')) return false;
    out.clear();
    for (;;) {
      const size_t special = json::findSpecial(m_text, m_pos);
      if (special >= m_text.size()) return false;
      out.append(m_text.substr(m_pos, special - m_pos));
      m_pos = special + 1;
      const char c = m_text[special];
      if (c == '"') return true;
      if (c != '\\' || m_pos >= m_text.size()) return false;  // a raw control character
      if (!escape(out)) return false;
    }
  }

  bool escape(std::string &out) {
    const char c = m_text[m_pos++];
    switch (c) {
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
    if (!hex4(code)) return false;
    if (code >= 0xD800 && code <= 0xDBFF && m_text.substr(m_pos, 2) == "\\u") {
      const size_t save = m_pos;
      m_pos += 2;
      uint32_t low = 0;
      if (!hex4(low)) return false;
      if (low >= 0xDC00 && low <= 0xDFFF)
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      else
        m_pos = save;
    }
    if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;  // a lone surrogate
    appendUtf8(out, code);
    return true;
  }

  bool hex4(uint32_t &code) {
    if (m_pos + 4 > m_text.size()) return false;
    for (int k = 0; k < 4; ++k) {
      const char h = m_text[m_pos++];
      const int digit = h >= '0' && h <= '9'   ? h - '0'
                        : h >= 'a' && h <= 'f' ? h - 'a' + 10
                        : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      code = code << 4 | static_cast<uint32_t>(digit);
    }
    return true;
  }

  static void appendUtf8(std::string &out, uint32_t code) {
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

  std::string_view m_text;
  size_t m_pos = 0;
};

}  // namespace

std::optional<std::vector<Member>> readObject(std::string_view text) {
  if (!utf8::isValid(text)) return std::nullopt;
  return Reader(text).object();
}

}  // namespace kestrel::store_file
