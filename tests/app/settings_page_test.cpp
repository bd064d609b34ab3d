/*
 * Exercises the settings page inside a navigator that shares one root widget with a toast host.
 * Each test pushes a fresh page over a blank base page and finds its parts by object name. It then
 * drives them with mouse or key events and checks what reached the URL launcher, the toast host
 * and the navigator's page and overlay stacks. TearDown puts the English catalogue back, so a
 * language installed by one test does not carry into the next.
 */
#include "setting/settings_page.h"

#include <gtest/gtest.h>
#include <kestrel/build_settings.h>

#include <QLabel>
#include <QTest>

#include "common/navigator.h"
#include "common/toast_host.h"
#include "controls/title_bar.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_zh.h"
#include "setting/setting_cell.h"
#include "support.h"

namespace kestrel {
namespace {

using testing::RecordingUrlLauncher;

class SettingsPageTest : public ::testing::Test {
 protected:
  // The blank page pushed first gives the navigator a base. Popping or closing the settings page
  // therefore leaves a depth of 1 rather than an empty stack, as the last test checks.
  void SetUp() override {
    root.resize(1280, 764);
    navigator = new Navigator(&root);
    navigator->resize(1280, 764);
    toasts = new ToastHost(&root);
    navigator->push(new QWidget);
    root.show();
  }
  void TearDown() override { AppLocalizations::install(std::make_shared<AppLocalizationsEn>()); }

  // Each call builds a new page, so a page opened after AppLocalizations::install shows that
  // catalogue's texts, which the first test relies on.
  SettingsPage *open() {
    auto *page = new SettingsPage;
    navigator->push(page);
    return page;
  }

  QWidget root;
  Navigator *navigator;
  ToastHost *toasts;
};

TEST_F(SettingsPageTest, PrivacyOpensTheAddressOfTheLanguageInForce) {
  struct Case {
    std::shared_ptr<const AppLocalizations> catalogue;
    const char *title;
    const char *privacy;
    const char *about;
    std::string_view address;
  } cases[] = {
      {std::make_shared<AppLocalizationsEn>(), "Settings", "Privacy", "About", settings::kPrivacyUrlEn},
      {std::make_shared<AppLocalizationsZh>(), "设置", "隐私", "关于", settings::kPrivacyUrlZh},
  };
  // Each case installs its catalogue before opening the page and pops the page at the end, so the
  // next case starts again from the blank base page.
  for (const Case &c : cases) {
    AppLocalizations::install(c.catalogue);
    // The launcher's argument chooses whether a launch succeeds: true here, so no toast appears,
    // and false in the next test, where the toast reads error.
    RecordingUrlLauncher launcher(true);
    SettingsPage *page = open();
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(), QString::fromUtf8(c.title));
    auto *privacy = page->findChild<SettingCell *>(QStringLiteral("privacyCell"));
    EXPECT_EQ(privacy->cellText(), QString::fromUtf8(c.privacy));
    EXPECT_EQ(page->findChild<SettingCell *>(QStringLiteral("aboutCell"))->cellText(), QString::fromUtf8(c.about));
    QTest::mouseClick(privacy, Qt::LeftButton);
    ASSERT_EQ(launcher.urls.size(), 1u);
    EXPECT_EQ(launcher.urls[0].toStdString(), c.address);
    EXPECT_EQ(toasts->message(), QString());
    navigator->pop();
  }
}

TEST_F(SettingsPageTest, ALauncherThatFailsShowsError) {
  RecordingUrlLauncher launcher(false);
  SettingsPage *page = open();
  auto *privacy = page->findChild<SettingCell *>(QStringLiteral("privacyCell"));
  privacy->setFocus();
  // Return on the focused cell triggers it as a click does; after the failed launch the settings
  // page is still on top.
  QTest::keyClick(privacy, Qt::Key_Return);
  EXPECT_EQ(launcher.urls.size(), 1u);
  EXPECT_EQ(toasts->message(), QStringLiteral("error"));
  EXPECT_EQ(navigator->topPage(), page);
}

TEST_F(SettingsPageTest, AboutDialogShowsVersionAndProductTextAndClosesOnAnOutsideTap) {
  SettingsPage *page = open();
  auto *about = page->findChild<SettingCell *>(QStringLiteral("aboutCell"));
  about->setFocus();
  // Space on the focused about cell opens the dialog as a navigator overlay, not as a pushed page.
  QTest::keyClick(about, Qt::Key_Space);
  ASSERT_EQ(navigator->overlayCount(), 1);
  QWidget *dialog = navigator->topOverlayContent();
  EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("versionLine"))->text(), QStringLiteral("v1.30.1"));
  EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("productText"))->text().toStdString(),
            std::string(settings::kAboutTagline) + ".\n" + std::string(settings::kAboutAddress) + ".");
  // The dialog's parent is the overlay barrier; a click at (3, 3) on it falls outside the dialog
  // content and dismisses the overlay.
  QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(navigator->overlayCount(), 0);
  EXPECT_EQ(navigator->topPage(), page);

  auto *bar = page->findChild<TitleBar *>();
  // The close button is clicked by invoking its click slot through the meta-object rather than by
  // a simulated mouse event.
  bar->findChild<QWidget *>(QStringLiteral("closeButton"))
      ->metaObject()
      ->invokeMethod(bar->findChild<QWidget *>(QStringLiteral("closeButton")), "click");
  EXPECT_EQ(navigator->depth(), 1) << "close leaves the page, not the window";
}

}  // namespace
}  // namespace kestrel
