#pragma once

#include <gtest/gtest.h>
#include <kestrel/build_settings.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "common/navigator.h"
#include "common/toast_host.h"
#include "controls/update_dialog.h"
#include "fake_service.h"
#include "global.h"
#include "l10n/app_localizations_en.h"
#include "preferences/shared_preferences.h"
#include "store/pref_keys.h"
#include "support.h"
#include "test_tls.h"
#include "tool/check_update.h"
#include "tool/request.h"
#include "tool/user_register.h"

namespace kestrel::testing {

// Literal expectations below (sign prefix, product page, build number) are those of the default
// build settings.
#define KESTREL_REQUIRE_DEFAULT_SERVICE_SETTINGS()                               \
  do {                                                                           \
    if (kestrel::settings::kSignPrefix != "kestrel" ||                           \
        kestrel::settings::kProductUrl != "https://www.tarnwick.com/kestrel/" || \
        kestrel::settings::kVersion != "1.30.1+1301")                            \
      GTEST_SKIP() << "literal expectations assume the default build settings";  \
  } while (0)

// The machine the tests pretend to run on.
class FixedDeviceInfo : public DeviceInfo {
 public:
  std::string platformName() const override { return "Linux"; }
  std::optional<std::string> machineId() const override { return std::string("4f1c0ffee"); }
  std::optional<std::string> deviceIdentifier() const override { return std::string("dev-0042"); }
  std::string productVersion() const override { return "1.30.1+1301"; }
};

inline constexpr char kMainInfo[] = "Linux/4f1c0ffee";
// The stored keys, written out: MD5 of "cachedUser" followed by kMainInfo, and of "cachedCheck".
inline const std::string kUserKey = "ed5aae72a5cd1990896be5fcb2d8cf82";
inline const std::string kCheckKey = "1458a837a496a88c43a30bd7ab794c15";
inline constexpr int kNetworkWaitMs = 30000;  // generous: the machine is shared and may be slow

// A user record as the service enciphers it.
inline QString cipherOf(const char *text) { return serviceEncipher(text); }

// Each test gets a fresh local service trusted by the client configuration alone, a page inside
// a navigator to show dialogs over, a toast host, and a store without a user record or check time.
class ServiceFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new QTemporaryDir;
    trusted = makeSelfSignedIdentity(folder->path(), "trusted", "127.0.0.1", "IP:127.0.0.1");
    untrusted = makeSelfSignedIdentity(folder->path(), "untrusted", "127.0.0.1", "IP:127.0.0.1");
    otherName = makeSelfSignedIdentity(folder->path(), "other-name", "localhost", "DNS:localhost");
  }
  static void TearDownTestSuite() {
    trusted.reset();
    untrusted.reset();
    otherName.reset();
    delete folder;
    folder = nullptr;
  }

  void SetUp() override {
    openSharedPreferences([this](std::shared_ptr<PreferenceStore> opened) { store = std::move(opened); });
    ASSERT_TRUE(waitUntil([this] { return store != nullptr; }));
    store->remove(kUserKey);
    store->remove(kCheckKey);
    deviceMainInfo = kMainInfo;
    language = QStringLiteral("en-US");
    AppLocalizations::install(std::make_shared<AppLocalizationsEn>());

    root.resize(1280, 764);
    navigator = new Navigator(&root);
    navigator->resize(1280, 764);
    page = new QWidget;
    navigator->push(page);
    toasts = new ToastHost(&root);
    toastSpy = std::make_unique<QSignalSpy>(toasts, &ToastHost::shown);
    root.show();

    service = std::make_unique<FakeService>(*trusted);
    ServiceConfig::install(configFor(service->baseUrl()));
  }

  void TearDown() override {
    ServiceConfig::restoreProduction();
    AppLocalizations::install(std::make_shared<AppLocalizationsEn>());
  }

  // What the root would give the service client: the device text and the language.
  std::optional<std::string> deviceMainInfo;
  QString language;

  ServiceConfig configFor(const QUrl &baseUrl) {
    ServiceConfig config = ServiceConfig::production();
    config.baseUrl = baseUrl;
    config.tls.setCaCertificates({trusted->certificate, otherName->certificate});
    config.nowMs = [this] { return clockMs; };
    config.deviceInfo = [] { return std::make_unique<FixedDeviceInfo>(); };
    config.deviceMainInfo = [this] { return deviceMainInfo; };
    config.language = [this] { return language; };
    return config;
  }

  // Runs an entry point to its end; false when it did not end in time.
  bool registerDevice() {
    bool done = false;
    userRegister([&done] { done = true; });
    return waitUntil([&done] { return done; }, kNetworkWaitMs);
  }
  bool checkForUpdate() {
    bool done = false;
    offerUpdate(page, [&done] { done = true; });
    return waitUntil([&done] { return done; }, kNetworkWaitMs);
  }

  std::optional<std::string> storedUser() const { return store->getString(kUserKey); }
  std::optional<long long> storedCheck() const { return store->getInt(kCheckKey); }
  QStringList toastsShown() const {
    QStringList shown;
    for (const QList<QVariant> &arguments : *toastSpy) shown.append(arguments.value(0).toString());
    return shown;
  }

  static inline QTemporaryDir *folder = nullptr;
  // Made once the application exists (Qt's TLS types need it).
  static inline std::optional<TestIdentity> trusted;
  static inline std::optional<TestIdentity> untrusted;
  static inline std::optional<TestIdentity> otherName;  // trusted, but issued for another host name

  qint64 clockMs = 1717171717123;
  std::shared_ptr<PreferenceStore> store;
  QWidget root;
  Navigator *navigator = nullptr;
  QWidget *page = nullptr;
  ToastHost *toasts = nullptr;
  std::unique_ptr<QSignalSpy> toastSpy;
  std::unique_ptr<FakeService> service;
};

}  // namespace kestrel::testing
