/*
 * Validates, repairs and trims UTF-8 text. sequenceLength checks one character against the
 * well-formed byte ranges. firstInvalid runs it over the text after skipping ASCII eight bytes at
 * a time. isValid, toValid and makeValid all begin with firstInvalid, so well-formed text costs
 * one scan. trim relies instead on decodeAt and leadLength, which check nothing and need
 * well-formed input.
 */
#include "tool/utf8.h"

#include <cstdint>
#include <cstring>

namespace kestrel::utf8 {
namespace {

// Length of the well-formed sequence starting at `i`, or 0 when the bytes there are malformed.
// On malformed input `bad` receives how many bytes form the maximal invalid subpart (at least 1).
size_t sequenceLength(std::string_view s, size_t i, size_t &bad) noexcept {
  const auto b0 = static_cast<uint8_t>(s[i]);
  size_t need;
  uint8_t lo = 0x80, hi = 0xBF;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    // Only the second byte gets a narrowed range: E0 from A0, ED up to 9F, F0 from 90, F4 up to
    // 8F. The loop then resets to 80..BF for the later bytes.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    bad = 1;
    return 0;
  }
  size_t k = 1;
  for (; k <= need; ++k) {
    if (i + k >= s.size()) break;
    const auto b = static_cast<uint8_t>(s[i + k]);
    if (b < lo || b > hi) break;
    lo = 0x80;
    hi = 0xBF;
  }
  if (k == need + 1) return k;
  // bad counts the lead plus each continuation byte accepted before the break. "E2 82" at the end
  // of the text gives bad 2 and one replacement, while "E0 80" gives bad 1, and the 80 is then
  // rejected on its own.
  bad = k;
  return 0;
}

size_t firstInvalid(std::string_view s) noexcept {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    // Eight ASCII bytes at a time: the common case in playlists.
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      // Nonzero when any of the eight bytes has its top bit set; memcpy reads them without needing
      // an aligned load.
      if (word & 0x8080808080808080ULL) break;
      i += 8;
    }
    if (i >= n) break;
    size_t bad = 0;
    const size_t len = sequenceLength(s, i, bad);
    if (len == 0) return i;
    i += len;
  }
  return n;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isSpace(char32_t c) noexcept {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
         c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

char32_t decodeAt(std::string_view s, size_t i, size_t len) noexcept {
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (len == 1) return b0;
  // Keeps the payload bits of the lead: len 2 keeps 0x1F, so C3 A9 decodes to (3 << 6) | 0x29 =
  // 0xE9.
  char32_t c = b0 & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
  return c;
}

size_t leadLength(uint8_t b) noexcept {
  if (b < 0x80) return 1;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  return 4;
}

}  // namespace

bool isValid(std::string_view bytes) noexcept { return firstInvalid(bytes) == bytes.size(); }

std::string toValid(std::string_view s) {
  std::string out;
  size_t start = firstInvalid(s);
  if (start == s.size()) return std::string(s);
  // Each replaced byte can grow to three bytes, hence the slack.
  out.reserve(s.size() + 16);
  out.append(s.substr(0, start));
  size_t i = start;
  while (i < s.size()) {
    size_t bad = 0;
    const size_t len = sequenceLength(s, i, bad);
    if (len == 0) {
      out.append(kReplacement);
      i += bad;
    } else {
      out.append(s.substr(i, len));
      i += len;
    }
  }
  return out;
}

void makeValid(std::string &bytes) {
  if (firstInvalid(bytes) != bytes.size()) bytes = toValid(bytes);
}

std::string_view trim(std::string_view s) noexcept {
  size_t begin = 0;
  while (begin < s.size()) {
    const size_t len = leadLength(static_cast<uint8_t>(s[begin]));
    if (begin + len > s.size() || !isSpace(decodeAt(s, begin, len))) break;
    begin += len;
  }
  size_t end = s.size();
  while (end > begin) {
    size_t lead = end - 1;
    while (lead > begin && (static_cast<uint8_t>(s[lead]) & 0xC0) == 0x80) --lead;
    const size_t len = end - lead;
    // The lead's length must match the bytes found back to it, otherwise trimming stops at this
    // character.
    if (leadLength(static_cast<uint8_t>(s[lead])) != len || !isSpace(decodeAt(s, lead, len))) break;
    end = lead;
  }
  return s.substr(begin, end - begin);
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace kestrel::utf8
