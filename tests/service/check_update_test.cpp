/*
 * Tests the update check end to end against the fake service: when a check is due, what the
 * request carries, how each answer becomes a dialog, a toast or nothing, and what each dialog
 * action does. The fixture supplies the service, the store with the last check time, a settable
 * clock, the navigator holding overlays, the page and a toast spy. A check first writes the
 * current time in seconds to the store, then asks the service, and a dialog opens only for a
 * well-typed positive answer. The dialog's download action closes the overlay before launching the
 * product page.
 */
#include "tool/check_update.h"
#include "controls/update_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "l10n/app_localizations_zh.h"
#include "service_fixture.h"

namespace kestrel::testing {
namespace {

using CheckUpdateTest = ServiceFixture;
using Names = std::vector<QString>;

TEST_F(CheckUpdateTest, ChecksOnlyWhenTheLastCheckStartedMoreThanADayAgo) {
  KESTREL_REQUIRE_DEFAULT_SERVICE_SETTINGS();
  // The real device information: the platform field names the system the app runs on.
  ServiceConfig config = configFor(service->baseUrl());
  config.deviceInfo = ServiceConfig::production().deviceInfo;
  ServiceConfig::install(config);
  // With 1800000000456 ms the clock reads 1800000000 s. A stored value of 1800000000 - 86400 =
  // 1799913600 is therefore exactly a day old.
  clockMs = 1800000000456;  // 1800000000 s
  struct Case {
    std::optional<long long> stored;
    bool checks;
    long long storedRightAfter;
  } cases[] = {
      {std::nullopt, true, 1800000000}, {0, true, 1800000000}, {1799913600, false, 1799913600},  // exactly 86400 s ago
      {1799913599, true, 1800000000},                                                            // 86401 s ago
      {1800000100, false, 1800000100},  // in the future: the clock was set back
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "(nothing)");
    // Each case starts with no recorded requests, so the count below covers only this call to
    // offerUpdate.
    service->requests.clear();
    if (c.stored)
      store->setInt(kCheckKey, *c.stored);
    else
      store->remove(kCheckKey);

    bool done = false;
    offerUpdate(page, [&done] { done = true; });
    // Written in the same step, before any answer.
    EXPECT_EQ(storedCheck(), c.storedRightAfter);
    // The callback runs whether or not a request was sent, so waiting for it also covers the cases
    // that skip the check.
    ASSERT_TRUE(waitUntil([&done] { return done; }, kNetworkWaitMs));
    ASSERT_EQ(service->requests.size(), c.checks ? 1u : 0u);
    if (c.checks) {
      const RecordedRequest &request = service->requests[0];
      EXPECT_EQ(request.target, "/api/v1/kestrel/check_update");
      // The fields must arrive in exactly this order, since fieldNames keeps them in the order
      // they were sent.
      EXPECT_EQ(request.fieldNames(),
                (Names{QStringLiteral("platform"), QStringLiteral("version"), QStringLiteral("uid"),
                       QStringLiteral("timestamp"), QStringLiteral("sign")}));
      EXPECT_EQ(request.field(QStringLiteral("platform")), QStringLiteral("Linux"));
      EXPECT_EQ(request.field(QStringLiteral("version")), QStringLiteral("1301"));
      EXPECT_EQ(request.field(QStringLiteral("timestamp")), QStringLiteral("1800000000"));
      // The sign field deciphers to "kestrel" followed by the same timestamp.
      EXPECT_EQ(request.sign(), std::string("kestrel1800000000"));

      // The other screen opening a minute later does not check again.
      clockMs += 60000;
      // The time stored a minute ago is less than a day old, so no second request is sent and the
      // stored value stays the same.
      ASSERT_TRUE(checkForUpdate());
      EXPECT_EQ(service->requests.size(), 1u);
      EXPECT_EQ(storedCheck(), 1800000000);
      clockMs -= 60000;
    }
  }
  // The default reply carries no "update", so none of these checks opened a dialog.
  EXPECT_EQ(navigator->overlayCount(), 0);
}

TEST_F(CheckUpdateTest, TheAnswerDecidesBetweenDialogToastAndSilence) {
  enum Language { En, Zh };
  struct Case {
    Language language;
    const char *answer;
    bool dialog;
    bool cancel;
    QStringList toasts;
  } cases[] = {
      {En, R"({"succeed":1,"update":1,"update_url":"https://example.org/kestrel.exe"})", true, true, {}},
      {En, R"({"succeed":1,"update":1})", true, true, {}},
      {En, R"({"succeed":1,"update":1,"forced_update":0,"update_url":null})", true, true, {}},
      {En, R"({"succeed":1,"update":1,"forced_update":1})", true, false, {}},
      {Zh, R"({"succeed":1,"update":1,"forced_update":2})", true, false, {}},
      {Zh, R"({"succeed":1,"update":1})", true, true, {}},
      {En, R"({"update":1,"forced_update":1})", true, false, {}},  // only a 0 in "succeed" is a failure
      {En, R"({"succeed":1,"update":0})", false, false, {}},
      {En, R"({"succeed":1})", false, false, {}},
      {En, R"({"succeed":1,"update":2})", false, false, {}},
      {En, R"({"succeed":1,"update":"1"})", false, false, {}},
      {En, R"({"succeed":1,"update":1.0})", false, false, {}},
      {En, R"({"succeed":1,"update":1,"update_url":5})", false, false, {}},
      {En, R"({"succeed":1,"update":1,"forced_update":"yes"})", false, false, {}},
      {En, R"({"succeed":0,"error_desc":"Nosession","update":1})", false, false, {}},
      {En,
       R"({"succeed":0,"error_desc":"Version unknown","update":1})",
       false,
       false,
       {QStringLiteral("Version unknown")}},
      {Zh, R"({"succeed":0.0,"error_desc":"服务维护中"})", false, false, {QStringLiteral("服务维护中")}},
      {En, R"({"succeed":0,"error_desc":"nosession"})", false, false, {QStringLiteral("nosession")}},
      {En, R"({"succeed":0})", false, false, {}},
      {En, R"({"succeed":0,"error_desc":3})", false, false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    if (c.language == Zh)
      AppLocalizations::install(std::make_shared<AppLocalizationsZh>());
    else
      AppLocalizations::install(std::make_shared<AppLocalizationsEn>());
    // Removing the stored time makes every case a due check.
    store->remove(kCheckKey);
    toastSpy->clear();
    // The reply lambda holds a reference to the current case, which stays valid for the whole loop
    // iteration.
    service->respond = [&c](const RecordedRequest &) { return ServiceReply{200, c.answer}; };

    ASSERT_TRUE(checkForUpdate());

    EXPECT_EQ(toastsShown(), c.toasts);
    ASSERT_EQ(navigator->overlayCount(), c.dialog ? 1 : 0);
    if (!c.dialog) continue;
    QWidget *panel = navigator->topOverlayContent();
    EXPECT_EQ(panel->objectName(), QStringLiteral("windowsUpdateDialog"));
    EXPECT_EQ(panel->width(), 300);  // 150 design units in a 1280 x 764 window
    auto *prompt = panel->findChild<QLabel *>(QStringLiteral("newVersionPrompt"));
    auto *download = panel->findChild<QPushButton *>(QStringLiteral("downloadButton"));
    auto *cancel = panel->findChild<QPushButton *>(QStringLiteral("cancelButton"));
    ASSERT_NE(prompt, nullptr);
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(download->width(), 260);
    // The Cancel button exists only for updates that are not forced.
    EXPECT_EQ(cancel != nullptr, c.cancel);
    if (c.language == Zh) {
      EXPECT_EQ(prompt->text(), QStringLiteral("Kestrel检测到新版本，是否下载并安装？"));
      EXPECT_EQ(download->text(), QStringLiteral("下载"));
      if (cancel) {
        EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
      }
    } else {
      EXPECT_EQ(prompt->text(), QStringLiteral("Kestrel has released a new version. Download And install now?"));
      EXPECT_EQ(download->text(), QStringLiteral("Download"));
      if (cancel) {
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
      }
    }
    // Each dialog is closed so the next case starts with no overlays.
    navigator->closeOverlay(panel);
  }
}

// Records each launch with the number of overlays still open at that moment.
class OrderingLauncher : public UrlLauncher {
 public:
  // Registers itself as the launcher in use and deregisters when destroyed, so each test case
  // swaps in a fresh one.
  explicit OrderingLauncher(Navigator *navigator) : m_navigator(navigator) { setInstance(this); }
  ~OrderingLauncher() override { setInstance(nullptr); }
  bool launch(const QString &url) override {
    // Records the overlay count at launch time, which shows whether the dialog had already closed.
    launches.emplace_back(url, m_navigator->overlayCount());
    return false;  // the dialog does not look at the outcome
  }
  std::vector<std::pair<QString, int>> launches;

 private:
  Navigator *m_navigator;
};

TEST_F(CheckUpdateTest, DownloadClosesTheDialogThenOpensTheProductPage) {
  KESTREL_REQUIRE_DEFAULT_SERVICE_SETTINGS();
  using Launches = std::vector<std::pair<QString, int>>;
  // The 0 in the expected launch means the dialog is closed before the page opens.
  const Launches productPage{{QStringLiteral("https://www.tarnwick.com/kestrel/"), 0}};
  struct Case {
    long long forced;
    const char *action;
    Launches launches;
  } cases[] = {
      {0, "click download", productPage}, {1, "click download", productPage},
      {1, "enter", productPage},          {0, "click cancel", {}},
      {0, "click outside", {}},           {1, "click outside", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.action) + (c.forced ? " forced" : ""));
    OrderingLauncher launcher(navigator);
    showWindowsUpdateDialog(page, c.forced);
    ASSERT_EQ(navigator->overlayCount(), 1);
    QWidget *panel = navigator->topOverlayContent();
    const std::string action = c.action;
    if (action == "click download") {
      QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("downloadButton")), Qt::LeftButton);
    } else if (action == "enter") {
      // The download button has the focus when the dialog opens.
      ASSERT_EQ(panel->focusWidget(), panel->findChild<QPushButton *>(QStringLiteral("downloadButton")));
      QTest::keyClick(panel->focusWidget(), Qt::Key_Return);
    } else if (action == "click cancel") {
      QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    } else {
      // Clicks the overlay's backdrop at (5, 5), outside the panel.
      QTest::mouseClick(panel->parentWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    }
    EXPECT_EQ(navigator->overlayCount(), 0);
    EXPECT_EQ(launcher.launches, c.launches);
    QTest::qWait(0);  // let the closed dialog go
  }
}

}  // namespace
}  // namespace kestrel::testing
