/*
 * Drives TitleBar widgets through clicks and mouse events and checks the effect in three places:
 * the calls recorded by RecordingWindowManager, the shared TitleBarStateModel, and the page stack
 * of a Navigator. Each bar sits on a page pushed above a base page, so the stack depth is 2 while
 * a bar shows. The maximize and full-screen buttons ask the window for its state before acting, so
 * the tests check the exact order of calls as well as the model.
 */
#include "controls/title_bar.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "common/app_navigator.h"
#include "common/navigator.h"
#include "providers/title_bar_state_model.h"
#include "setting/settings_page.h"
#include "support.h"

namespace kestrel {
namespace {

using testing::RecordingWindowManager;

class TitleBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The model is one shared instance, so state left by an earlier test is cleared first.
    TitleBarStateModel::instance().reset();
    navigator.resize(1280, 764);
    // The base page gives the stack depth 1 before any bar is pushed, so popping a bar page still
    // leaves one page.
    navigator.push(new QWidget);
  }

  // A page holding a bar, pushed on the navigator and shown.
  TitleBar *pushBar(TitleBarConfig config) {
    auto *page = new QWidget;
    auto *bar = new TitleBar(std::move(config), page);
    bar->setGeometry(0, 0, 1280, 50);
    navigator.push(page);
    navigator.show();
    return bar;
  }

  static void press(TitleBar *bar, const char *button) {
    // Buttons are found by object name; a missing one fails the assertion and leaves the helper
    // before the pointer is used.
    auto *b = bar->findChild<QToolButton *>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }

  RecordingWindowManager wm;
  Navigator navigator;
};

TEST_F(TitleBarTest, ButtonsOfTheHomeBar) {
  TitleBar *bar = pushBar({QStringLiteral("Kestrel"), false, false, false, {}});
  for (const char *name : {"settingsButton", "alwaysOnTopButton", "minimizeButton", "maximizeButton", "closeButton"})
    EXPECT_NE(bar->findChild<QToolButton *>(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(bar->findChild<QToolButton *>(QStringLiteral("backButton")), nullptr);
  EXPECT_EQ(bar->findChild<QToolButton *>(QStringLiteral("fullScreenButton")), nullptr);

  auto &model = TitleBarStateModel::instance();
  press(bar, "alwaysOnTopButton");
  EXPECT_TRUE(model.isAlwaysOntop());
  press(bar, "alwaysOnTopButton");
  EXPECT_FALSE(model.isAlwaysOntop());
  press(bar, "minimizeButton");
  press(bar, "maximizeButton");
  EXPECT_TRUE(model.isMaxMized());
  press(bar, "maximizeButton");
  EXPECT_FALSE(model.isMaxMized());
  press(bar, "closeButton");
  // Each maximize press first asks isMaximized and picks maximize or unmaximize from the answer;
  // minimize and close pass straight through.
  EXPECT_EQ(wm.calls, (std::vector<QString>{
                          QStringLiteral("setAlwaysOnTop(true)"), QStringLiteral("setAlwaysOnTop(false)"),
                          QStringLiteral("minimize"), QStringLiteral("isMaximized"), QStringLiteral("maximize"),
                          QStringLiteral("isMaximized"), QStringLiteral("unmaximize"), QStringLiteral("close")}));
}

TEST_F(TitleBarTest, MaximizeAsksTheWindowAfterADoubleClick) {
  TitleBar *bar = pushBar({QStringLiteral("Kestrel"), false, false, false, {}});
  // A double click on the bar maximizes the window directly, without going through the model.
  QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(640, 10));
  EXPECT_TRUE(wm.maximized);
  EXPECT_FALSE(TitleBarStateModel::instance().isMaxMized()) << "the double click leaves the model alone";
  wm.calls.clear();
  press(bar, "maximizeButton");  // asks the window: it is maximized, so it restores
  EXPECT_EQ(wm.calls, (std::vector<QString>{QStringLiteral("isMaximized"), QStringLiteral("unmaximize")}));
  EXPECT_FALSE(TitleBarStateModel::instance().isMaxMized());
}

TEST_F(TitleBarTest, PlayerBarTogglesFullScreenAndHidesInIt) {
  TitleBar *bar = pushBar({QString(), false, true, true, {}});
  EXPECT_NE(bar->findChild<QToolButton *>(QStringLiteral("fullScreenButton")), nullptr);
  EXPECT_TRUE(bar->isVisible());
  press(bar, "fullScreenButton");
  EXPECT_TRUE(TitleBarStateModel::instance().isFullScreen());
  EXPECT_FALSE(bar->isVisible());
  // Entering full screen asks the window first, then switches and hides the title bar.
  EXPECT_EQ(wm.calls, (std::vector<QString>{QStringLiteral("isFullScreen"), QStringLiteral("setFullScreen(true)"),
                                            QStringLiteral("setTitleBarHidden")}));
  // Leaving full screen arrives through the manager's leftFullScreen signal, which updates the
  // model and shows the bar again.
  wm.setFullScreen(false);  // Escape or the menu's button: the window event brings the bar back
  EXPECT_FALSE(TitleBarStateModel::instance().isFullScreen());
  EXPECT_TRUE(bar->isVisible());
}

TEST_F(TitleBarTest, PagesShownInFullScreenKeepTheirBar) {
  TitleBar *bar = pushBar({QStringLiteral("Kestrel"), true, false, false, {}});
  wm.setFullScreen(true);
  EXPECT_TRUE(TitleBarStateModel::instance().isFullScreen());
  EXPECT_TRUE(bar->isVisible());
}

TEST_F(TitleBarTest, BackArrowAndCloseLeaveThePage) {
  int closed = 0;
  TitleBar *bar = pushBar({QStringLiteral("Settings"), true, false, false, [&] { ++closed; }});
  press(bar, "closeButton");
  EXPECT_EQ(closed, 1);
  // The close callback runs in place of closing the window and nothing is popped, so the bar page
  // stays above the base page.
  EXPECT_EQ(navigator.depth(), 2);
  EXPECT_TRUE(wm.calls.empty()) << "with onClose the window stays open";
  press(bar, "backButton");
  EXPECT_EQ(navigator.depth(), 1);
}

TEST_F(TitleBarTest, GearPushesTheSettingsPageAndTheBarDragsTheWindow) {
  // The gear button builds its page from the factory registered here, so the settings page becomes
  // the third page.
  AppNavigator::setSettingsPage([] { return new SettingsPage; });  // as the root does
  TitleBar *bar = pushBar({QStringLiteral("Kestrel"), false, false, false, {}});
  press(bar, "settingsButton");
  EXPECT_EQ(navigator.depth(), 3);
  EXPECT_EQ(navigator.topPage()->objectName(), QStringLiteral("settingsPage"));
  navigator.pop();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(640, 10));
  EXPECT_EQ(wm.calls.back(), QStringLiteral("startDragging"));
}

}  // namespace
}  // namespace kestrel
