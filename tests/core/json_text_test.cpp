/*
 * Checks json::appendString: quotes, backslashes and control characters are escaped, while '/' and
 * non-ASCII bytes pass unchanged.
 */
#include "tool/json_text.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(JsonText, EscapesLikeCompactJson) {
  std::string out;
  json::appendString(out, "a\"b\\c\b\f\n\r\t\x01\x1f/中");
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\b\\f\\n\\r\\t\\u0001\\u001f/中\"");
}

}  // namespace
}  // namespace kestrel
