/*
 * Turns the store's file text into a flat list of members using a hand-written scanner that moves
 * a single position through the text. Strings go to json::readString and plain integers to
 * from_chars. Any other value is only delimited by counting brackets and then validated with
 * nlohmann::json, keeping its original text. readObject rejects invalid UTF-8 before scanning.
 */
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

  // Returns nothing at the first malformed token, and an empty object gives an empty vector.
  // Members with the same name are all kept, in file order.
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
    // Anything left after the closing brace and white space makes the whole read fail rather than
    // being ignored.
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

  static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

  void skipSpace() {
    while (m_pos < m_text.size() && isSpace(m_text[m_pos])) ++m_pos;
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
      // from_chars stops at the first character that is not a digit, so "1.5" or "2e3" would read
      // as 1 or 2. The check on *end sends those to other() instead. A number too large for long
      // long makes from_chars fail, and it also goes to other().
      const auto [end, error] = std::from_chars(begin, m_text.data() + m_text.size(), number);
      const bool plainInteger =
          error == std::errc() && (end == m_text.data() + m_text.size() || (*end != '.' && *end != 'e' && *end != 'E'));
      // Leading zeros are not valid JSON integers: "007" and "-01" go to other(), where accept
      // rejects them. "0" and "-0" pass as integers.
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
    // Stops at the comma or closing bracket that ends this value at depth zero. Strings are
    // skipped whole, so brackets inside them do not count. For [1,{"a":"]"}] the depth reaches 2
    // and returns to 0 before the outer comma.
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
    // Checked without building it: a value nested hundreds of thousands deep must neither crash
    // the reading nor the writing, so it is kept as the text it was found as.
    size_t end = m_pos;
    while (end > begin && isSpace(m_text[end - 1])) --end;
    const std::string_view raw = m_text.substr(begin, end - begin);
    if (!nlohmann::json::accept(raw)) return false;
    member.kind = Member::Kind::Other;
    member.json = raw;
    return true;
  }

  bool string(std::string &out) { return json::readString(m_text, m_pos, out); }

  std::string_view m_text;
  size_t m_pos = 0;
};

}  // namespace

// UTF-8 is checked once for the whole text, so the scanner can work byte by byte.
std::optional<std::vector<Member>> readObject(std::string_view text) {
  if (!utf8::isValid(text)) return std::nullopt;
  return Reader(text).object();
}

}  // namespace kestrel::store_file
