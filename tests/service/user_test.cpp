/*
 * Tests the JSON form of the user record with nlohmann::json. Reading takes id, account and
 * creat_time, ignores other members and leaves missing ones null. Writing always emits those three
 * in that order. A member of the wrong type, or a top level that is not an object, throws
 * Json::exception.
 */
#include "models/user.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kestrel {
namespace {

TEST(UserRecord, ReadsTheServiceMembersAndWritesThemInOrder) {
  struct Case {
    const char *json;
    const char *written;
  } cases[] = {
      {R"({"id":"u-1","account":"acc","creat_time":1717000000})",
       R"({"id":"u-1","account":"acc","creat_time":1717000000})"},
      {R"({"creat_time":5,"extra":[true],"account":"acc","id":"u-1"})",
       R"({"id":"u-1","account":"acc","creat_time":5})"},
      {R"({"id":null})", R"({"id":null,"account":null,"creat_time":null})"},
      {R"({})", R"({"id":null,"account":null,"creat_time":null})"},
  };
  // Input order and extra members don't matter; output is always id, account, creat_time.
  for (const Case &c : cases) EXPECT_EQ(User::fromJson(Json::parse(c.json)).toJson().dump(), c.written) << c.json;
}

TEST(UserRecord, AMemberOfAnotherTypeFailsTheReading) {
  const char *records[] = {
      R"({"id":77})",
      R"({"account":false})",
      R"({"creat_time":"1717000000"})",
      R"({"creat_time":1.5})",
      R"({"creat_time":18446744073709551615})",
      R"([{"id":"u-1"}])",
      R"("u-1")",
  };
  // A fraction and a value beyond the signed 64-bit range are refused as creat_time, as are a
  // top-level array or string.
  for (const char *record : records) EXPECT_THROW(User::fromJson(Json::parse(record)), Json::exception) << record;
}

}  // namespace
}  // namespace kestrel
