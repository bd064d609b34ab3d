// The service away or misbehaving: nothing shown, nothing stored, nothing crashes.
#include <gtest/gtest.h>

#include "service_fixture.h"

namespace kestrel::testing {
namespace {

using ServiceFailureTest = ServiceFixture;
using namespace std::chrono_literals;

TEST_F(ServiceFailureTest, AFailedExchangeShowsAndStoresNothing) {
  enum Server { Trusted, Untrusted, OtherName, Mute, Refused };
  // An answer that would register the device and prompt for an update, were it accepted.
  const QByteArray inviting =
      R"({"succeed":1,"update":1,"forced_update":0,"user":")" + cipherOf(R"({"id":"u-9"})").toUtf8() + "\"}";
  struct Case {
    const char *name;
    Server server;
    std::optional<ServiceReply> reply;  // none: the service reads the request and never answers
    std::chrono::milliseconds connectTimeout;
    std::chrono::milliseconds receiveTimeout;
    size_t requestsSeen;
  } cases[] = {
      {"status 500", Trusted, ServiceReply{500, inviting}, 10s, 10s, 2},
      {"status 302", Trusted, ServiceReply{302, inviting}, 10s, 10s, 2},
      {"status 204", Trusted, ServiceReply{204, {}}, 10s, 10s, 2},
      {"an array", Trusted, ServiceReply{200, "[" + inviting + "]"}, 10s, 10s, 2},
      {"not JSON", Trusted, ServiceReply{200, "<html>busy</html>"}, 10s, 10s, 2},
      // Each of these two can end only by the one short time-out it is given.
      {"never answers", Trusted, std::nullopt, 600s, 300ms, 2},
      {"untrusted certificate", Untrusted, ServiceReply{200, inviting}, 10s, 10s, 0},
      {"certificate for another host", OtherName, ServiceReply{200, inviting}, 10s, 10s, 0},
      {"no TLS handshake", Mute, std::nullopt, 300ms, 600s, 0},
      {"refused", Refused, std::nullopt, 10s, 10s, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    store->remove(kUserKey);
    store->remove(kCheckKey);
    std::unique_ptr<FakeService> server;
    std::unique_ptr<MuteServer> mute;
    QUrl baseUrl;
    switch (c.server) {
      case Trusted:
        server = std::make_unique<FakeService>(*trusted);
        break;
      case Untrusted:
        server = std::make_unique<FakeService>(*untrusted);
        break;
      case OtherName:
        server = std::make_unique<FakeService>(*otherName);
        break;
      case Mute:
        mute = std::make_unique<MuteServer>();
        baseUrl = mute->baseUrl();
        break;
      case Refused:
        baseUrl = refusedBaseUrl();
        break;
    }
    if (server) {
      server->respond = [&c](const RecordedRequest &) { return c.reply; };
      baseUrl = server->baseUrl();
    }
    ServiceConfig config = configFor(baseUrl);
    config.connectTimeout = c.connectTimeout;
    config.receiveTimeout = c.receiveTimeout;
    ServiceConfig::install(config);

    ASSERT_TRUE(registerDevice());
    ASSERT_TRUE(checkForUpdate());

    EXPECT_EQ(storedUser(), std::nullopt);
    EXPECT_EQ(storedCheck(), 1717171717);  // the check counts as started whatever came of it
    EXPECT_EQ(navigator->overlayCount(), 0);
    EXPECT_EQ(toastsShown(), QStringList());
    if (server) {
      EXPECT_EQ(server->requests.size(), c.requestsSeen);
    }
  }
}

}  // namespace
}  // namespace kestrel::testing
