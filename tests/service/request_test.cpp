/*
 * Tests the client's session post against the local fake service. Each case sets the fake clock,
 * the language and the stored user record, posts through Request, and checks two things: what the
 * callback received, and what the service recorded. The recorded side covers the method, the
 * target, the order of the fields, uid, timestamp, the deciphered sign and Accept-Language. `post`
 * runs one call to its end by spinning the event loop until either callback fires. Further tests
 * cover a stored record that cannot be read, a missing device text, and how service bodies are
 * parsed.
 */
#include "tool/request.h"

#include <gtest/gtest.h>

#include "service_fixture.h"

namespace kestrel::testing {
namespace {

using RequestTest = ServiceFixture;
using Names = std::vector<QString>;

// Filled in by the callbacks given in `post`; both flags still false afterwards means the wait ran
// out.
struct Outcome {
  bool answered = false;
  bool failed = false;
  Request::Answer answer;
};

// The callbacks capture `outcome` by reference, which is why `post` waits for them before
// returning it.
Outcome post(const QString &path, std::optional<FormFields> params) {
  Outcome outcome;
  Request().postWithSession(
      path, std::move(params),
      [&outcome](Request::Answer answer) {
        outcome.answered = true;
        outcome.answer = std::move(answer);
      },
      [&outcome](const std::string &) { outcome.failed = true; });
  // EXPECT rather than ASSERT, so a time-out still returns an Outcome with both flags false and
  // the caller's own assertions report the failure.
  EXPECT_TRUE(waitUntil([&outcome] { return outcome.answered || outcome.failed; }, kNetworkWaitMs));
  return outcome;
}

// Expected names are the caller's own fields in their given order, then uid, timestamp and sign.
// For the second case, clock 1700000000999 gives timestamp "1700000000" (cut, not rounded), and
// sign is "kestrel" + "u-77" + "1700000000".
TEST_F(RequestTest, FormCarriesTheOwnFieldsThenUidTimestampAndSign) {
  // The sign literals below depend on the build's sign prefix, so other builds skip this test.
  KESTREL_REQUIRE_DEFAULT_SERVICE_SETTINGS();
  struct Case {
    qint64 clockMs;
    const char *storedRecord;  // JSON enciphered into the store, or none
    const char *path;
    std::optional<FormFields> params;
    const char *target;
    Names names;
    const char *uid;
    const char *timestamp;
    const char *language;
    const char *sign;  // what "sign" deciphers to
  } cases[] = {
      {1717171717123,
       nullptr,
       "kestrel/check_update",
       FormFields{{QStringLiteral("platform"), QStringLiteral("Linux")},
                  {QStringLiteral("version"), QStringLiteral("1301")}},
       "/api/v1/kestrel/check_update",
       {QStringLiteral("platform"), QStringLiteral("version"), QStringLiteral("uid"), QStringLiteral("timestamp"),
        QStringLiteral("sign")},
       "",
       "1717171717",
       "zh-CN",
       "kestrel1717171717"},
      {1700000000999,
       R"({"id":"u-77","account":"acc-1","creat_time":1699999999})",
       "kestrel/user_register",
       FormFields{{QStringLiteral("device"), QStringLiteral("d")}},
       "/api/v1/kestrel/user_register",
       {QStringLiteral("device"), QStringLiteral("uid"), QStringLiteral("timestamp"), QStringLiteral("sign")},
       "u-77",
       "1700000000",
       "en-US",
       "kestrelu-771700000000"},
      // A record without an id names no user; the first ten digits are taken whatever the clock.
      {12345678901234,
       R"({"account":"acc-1"})",
       "kestrel/check_update",
       std::nullopt,
       "/api/v1/kestrel/check_update",
       {QStringLiteral("uid"), QStringLiteral("timestamp"), QStringLiteral("sign")},
       "",
       "1234567890",
       "en-US",
       "kestrel1234567890"},
      {1717171717000,
       R"({"id":"用户-1","creat_time":null})",
       "kestrel/check_update",
       FormFields{},
       "/api/v1/kestrel/check_update",
       {QStringLiteral("uid"), QStringLiteral("timestamp"), QStringLiteral("sign")},
       "用户-1",
       "1717171717",
       "en-US",
       "kestrel用户-11717171717"},
  };
  // Every case resets requests, clock, language and the stored record, so nothing carries over
  // from the previous case.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.timestamp);
    service->requests.clear();
    clockMs = c.clockMs;
    language = QString::fromLatin1(c.language);
    // With no record given, the key is removed, which leaves uid empty as in the first case.
    if (c.storedRecord)
      store->setString(kUserKey, cipherOf(c.storedRecord).toStdString());
    else
      store->remove(kUserKey);
    // The echo array checks that JSON integers arrive as 64-bit integers and strings as QString,
    // beside plain objects.
    service->respond = [](const RecordedRequest &) { return ServiceReply{200, R"({"succeed":1,"echo":[1,"two"]})"}; };

    const Outcome outcome = post(QString::fromUtf8(c.path), c.params);

    ASSERT_TRUE(outcome.answered);
    ASSERT_TRUE(outcome.answer.has_value());
    EXPECT_EQ(outcome.answer->value(QStringLiteral("succeed")), QVariant(1LL));
    EXPECT_EQ(outcome.answer->value(QStringLiteral("echo")), QVariant(QVariantList{1LL, QStringLiteral("two")}));
    // Exactly one request: the call sends once and does not retry.
    ASSERT_EQ(service->requests.size(), 1u);
    const RecordedRequest &request = service->requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, c.target);
    EXPECT_TRUE(request.wellFormed);
    EXPECT_EQ(request.fieldNames(), c.names);
    EXPECT_EQ(request.field(QStringLiteral("uid")), QString::fromUtf8(c.uid));
    EXPECT_EQ(request.field(QStringLiteral("timestamp")), QString::fromUtf8(c.timestamp));
    // sign() deciphers with the service's own cipher, so the plain text is compared, not the
    // cipher text.
    EXPECT_EQ(request.sign(), std::string(c.sign));
    EXPECT_EQ(request.header("accept-language"), c.language);
    // The caller's values must reach the service unchanged; nullopt and an empty FormFields add no
    // fields of their own.
    if (c.params) {
      for (const auto &[name, value] : *c.params) EXPECT_EQ(request.field(name), value) << name.toStdString();
    }
  }
}

// Each text fails at a different stage: not cipher text, empty plain text, a JSON array, an id
// that is a number, a creat_time that is a string, a creat_time with a fraction.
TEST_F(RequestTest, AStoredRecordThatCannotBeReadEndsTheCallBeforeSending) {
  const QString stored[] = {
      QStringLiteral("not a cipher text"),
      cipherOf(""),
      cipherOf("[1]"),
      cipherOf(R"({"id":77})"),
      cipherOf(R"({"id":"u-1","creat_time":"yesterday"})"),
      cipherOf(R"({"id":"u-1","creat_time":1.5})"),
  };
  for (const QString &text : stored) {
    SCOPED_TRACE(text.toStdString());
    store->setString(kUserKey, text.toStdString());
    const Outcome outcome = post(QStringLiteral("kestrel/check_update"), std::nullopt);
    EXPECT_TRUE(outcome.failed);
    EXPECT_FALSE(outcome.answered);
    // Gives a request that went out despite the failure time to be recorded before the check
    // below.
    QTest::qWait(50);
    EXPECT_TRUE(service->requests.empty());
  }
}

// The record is stored under the key built from kMainInfo; without device text that key is not
// looked up, so the request still goes out, naming no user.
TEST_F(RequestTest, WithoutTheDeviceTextNoRecordIsFoundAndUidIsEmpty) {
  store->setString(kUserKey, cipherOf(R"({"id":"u-77"})").toStdString());
  deviceMainInfo.reset();
  const Outcome outcome = post(QStringLiteral("kestrel/check_update"), std::nullopt);
  ASSERT_TRUE(outcome.answered);
  ASSERT_EQ(service->requests.size(), 1u);
  EXPECT_EQ(service->requests[0].field(QStringLiteral("uid")), QString());
}

// An integer literal becomes a 64-bit integer (1 gives 1LL), 1.0 stays a double, and null becomes
// a null-pointer QVariant.
TEST(ServiceAnswer, OnlyJsonObjectsAreAnswersAndIntegersStayIntegers) {
  EXPECT_EQ(parseServiceAnswer(R"({"update":1,"forced_update":1.0,"update_url":null})"),
            (QVariantMap{{QStringLiteral("update"), QVariant(1LL)},
                         {QStringLiteral("forced_update"), QVariant(1.0)},
                         {QStringLiteral("update_url"), QVariant::fromValue(nullptr)}}));
  // The largest unsigned 64-bit value stays an unsigned integer rather than turning into a double.
  EXPECT_EQ(parseServiceAnswer(R"({"big":18446744073709551615})"),
            (QVariantMap{{QStringLiteral("big"), QVariant(18446744073709551615ULL)}}));
  // Refused: empty, array, string, number, truncated, trailing text, and a byte that is not valid
  // UTF-8.
  const char *notAnswers[] = {"", "[1]", "\"text\"", "1", "{\"a\":", "{\"a\":1} x", "{\"a\":\"\xff\"}"};
  for (const char *body : notAnswers) EXPECT_EQ(parseServiceAnswer(body), std::nullopt) << body;
  // Nesting far beyond any answer is refused rather than converted.
  EXPECT_EQ(parseServiceAnswer(QByteArray(100, '[').prepend("{\"a\":").append(QByteArray(100, ']')).append('}')),
            std::nullopt);
  // 60 levels are accepted while 100 are refused, so the depth limit lies between the two.
  EXPECT_TRUE(parseServiceAnswer(QByteArray(60, '[').prepend("{\"a\":").append(QByteArray(60, ']')).append('}')));
}

}  // namespace
}  // namespace kestrel::testing
