/*
 * Tests device registration against the fake service. The first opening sends device, uid,
 * timestamp and sign, and stores the returned user text exactly. Once a record exists, later
 * openings send nothing, and later requests name the user read from that record. Answers without a
 * usable user text store nothing, so the next opening tries again. A stored record of any content,
 * or an unknown device, means no registration request at all.
 */
#include "tool/user_register.h"

#include <gtest/gtest.h>

#include "service_fixture.h"

namespace kestrel::testing {
namespace {

using UserRegisterTest = ServiceFixture;
using Names = std::vector<QString>;

// A record from which later requests read the uid "u-77".
constexpr char kRecord[] = R"({"id":"u-77","account":"kestrel-77","creat_time":1717000000})";

TEST_F(UserRegisterTest, ANonEmptyUserTextIsStoredExactlyAndNamesLaterRequests) {
  KESTREL_REQUIRE_DEFAULT_SERVICE_SETTINGS();
  struct Case {
    QString user;         // as the service answers it
    const char *nextUid;  // "uid" of the next request
  } cases[] = {
      {cipherOf(kRecord), "u-77"},
      // Registration stores without looking inside; reading it later is the request's business.
      {cipherOf(R"({"account":"kestrel-78"})"), ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.user.toStdString());
    store->remove(kUserKey);
    service->requests.clear();
    // Requests other than registration get an answer with update 0, so the later update check
    // shows nothing.
    service->respond = [&c](const RecordedRequest &request) -> std::optional<ServiceReply> {
      if (request.target != "/api/v1/kestrel/user_register") return ServiceReply{200, R"({"succeed":1,"update":0})"};
      // The service answers only a device it can decipher and a valid signature.
      if (request.device() != std::string("Linux/4f1c0ffee/dev-0042") ||
          request.sign() != "kestrel" + request.field(QStringLiteral("timestamp")).value_or(QString()).toStdString())
        return ServiceReply{200, R"({"succeed":0,"error_desc":"bad request"})"};
      return ServiceReply{200, R"({"succeed":1,"error_desc":"","user":")" + c.user.toUtf8() + "\"}"};
    };

    ASSERT_TRUE(registerDevice());
    ASSERT_EQ(service->requests.size(), 1u);
    const RecordedRequest &request = service->requests[0];
    EXPECT_EQ(request.target, "/api/v1/kestrel/user_register");
    EXPECT_EQ(request.fieldNames(), (Names{QStringLiteral("device"), QStringLiteral("uid"), QStringLiteral("timestamp"),
                                           QStringLiteral("sign")}));
    // Empty because the store was cleared for this case.
    EXPECT_EQ(request.field(QStringLiteral("uid")), QString());
    EXPECT_EQ(request.device(), std::string("Linux/4f1c0ffee/dev-0042"));
    // The fixture clock 1717171717123 gives timestamp 1717171717.
    EXPECT_EQ(request.sign(), std::string("kestrel1717171717"));
    // Stored as the service sent it, still enciphered.
    EXPECT_EQ(storedUser(), c.user.toStdString());

    // Registered: the next opening asks nothing, and requests name the user.
    ASSERT_TRUE(registerDevice());
    // Still one: the stored record makes the second opening send nothing.
    EXPECT_EQ(service->requests.size(), 1u);
    ASSERT_TRUE(checkForUpdate());
    ASSERT_EQ(service->requests.size(), 2u);
    // The uid comes from deciphering the stored record; the second record has no id, so it is
    // empty.
    EXPECT_EQ(service->requests[1].field(QStringLiteral("uid")), QString::fromUtf8(c.nextUid));
    // Clears the check time the update check just stored, so each case starts from the same store.
    store->remove(kCheckKey);
  }
}

TEST_F(UserRegisterTest, AnAnswerWithoutAUserTextStoresNothingAndTheNextOpeningTriesAgain) {
  // Empty, missing, null, numeric and array user values, and a failed answer: none of them is
  // stored.
  const char *answers[] = {
      R"({"succeed":1,"user":""})",       R"({"succeed":1})",
      R"({"succeed":1,"user":null})",     R"({"succeed":1,"user":42})",
      R"({"succeed":1,"user":["text"]})", R"({"succeed":0,"error_desc":"Nosession"})",
  };
  for (const char *answer : answers) {
    SCOPED_TRACE(answer);
    service->requests.clear();
    service->respond = [answer](const RecordedRequest &) { return ServiceReply{200, answer}; };
    ASSERT_TRUE(registerDevice());
    EXPECT_EQ(service->requests.size(), 1u);
    EXPECT_EQ(storedUser(), std::nullopt);
    // The second opening sends again, taking the count from 1 to 2.
    ASSERT_TRUE(registerDevice());
    EXPECT_EQ(service->requests.size(), 2u);
    EXPECT_EQ(storedUser(), std::nullopt);
  }
  // None of these answers shows a toast.
  EXPECT_EQ(toastsShown(), QStringList());
}

TEST_F(UserRegisterTest, NoRegistrationWhenARecordIsStoredOrTheDeviceIsUnknown) {
  struct Case {
    const char *stored;  // nullptr: nothing stored
    bool deviceKnown;
  } cases[] = {
      {"ZmFrZQ==", true},  // present, even though it does not decipher
      {"any text", true},
      {nullptr, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(nothing)");
    if (c.stored)
      store->setString(kUserKey, c.stored);
    else
      store->remove(kUserKey);
    if (c.deviceKnown)
      deviceMainInfo = kMainInfo;
    else
      deviceMainInfo.reset();
    // Ends without contacting the service in every case.
    ASSERT_TRUE(registerDevice());
    QTest::qWait(50);
    EXPECT_TRUE(service->requests.empty());
    // The stored text is left exactly as it was, or absent.
    EXPECT_EQ(storedUser(), c.stored ? std::optional<std::string>(c.stored) : std::nullopt);

    // A record that does not decipher stops every request before it is sent; without the device
    // text the request goes out naming no user.
    store->remove(kCheckKey);
    ASSERT_TRUE(checkForUpdate());
    QTest::qWait(50);
    ASSERT_EQ(service->requests.size(), c.deviceKnown ? 0u : 1u);
    if (!c.deviceKnown) {
      EXPECT_EQ(service->requests[0].field(QStringLiteral("uid")), QString());
    }
    // Neither case opens a dialog over the page.
    EXPECT_EQ(navigator->overlayCount(), 0);
  }
  EXPECT_EQ(toastsShown(), QStringList());
}

}  // namespace
}  // namespace kestrel::testing
