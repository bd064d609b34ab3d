#include "tool/utf8.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain ascii", "plain ascii"},
      {"中文", "中文"},
      {"\xFF", "\xEF\xBF\xBD"},
      {"a\xC3", "a\xEF\xBF\xBD"},  // truncated at the end
      {"\xE4\xBD"
       "x",
       "\xEF\xBF\xBD"
       "x"},                                                     // one mark for the whole truncated sequence
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong: each byte on its own
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // beyond U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(utf8::toValid(c.in), c.out) << c.in;
    EXPECT_EQ(utf8::isValid(c.in), c.in == c.out) << c.in;
  }
}

TEST(Utf8, TrimRemovesUnicodeWhiteSpaceAndByteOrderMark) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"  name \r", "name"},
      {"\xEF\xBB\xBFName", "Name"},                              // U+FEFF
      {"\xC2\xA0\xE3\x80\x80Name\xE2\x80\xA8\xC2\x85", "Name"},  // U+00A0 U+3000 ... U+2028 U+0085
      {"\xE2\x80\x8BName", "\xE2\x80\x8BName"},                  // U+200B is not white space
      {"\xE1\xA0\x8EName", "\xE1\xA0\x8EName"},                  // nor is U+180E
      {"a b", "a b"},
      {" \t\n\v\f\r", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(utf8::trim(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kestrel
