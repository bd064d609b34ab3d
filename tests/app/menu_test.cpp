/*
 * Tests Menu, a two-column overlay with a group list and its channel list, shown by a Navigator
 * over a blank page. The fixture builds groups of given sizes and opens the menu on a playing
 * group and channel. It also records every ChangChannelEvent published on the event bus. Key
 * presses go to whichever column holds the focus. The tests follow how arrows, Select, Enter and
 * taps change the indices, the focus column and the overlay count.
 */
#include "atv/menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QTest>

#include "atv/tv_setting_page.h"
#include "common/navigator.h"
#include "controls/focus_keyboard_listener.h"
#include "global.h"
#include "providers/title_bar_state_model.h"
#include "support.h"
#include "tool/event_bus.h"

namespace kestrel {
namespace {

// Builds one ChannelList per size, named G0, G1 and so on, with channels named C<group>.<channel>,
// so a row's text shows where it came from.
std::shared_ptr<const std::vector<ChannelList>> groups(const std::vector<int> &sizes) {
  auto lists = std::make_shared<std::vector<ChannelList>>();
  for (size_t g = 0; g < sizes.size(); ++g) {
    ChannelList list{"G" + std::to_string(g), {}};
    for (int c = 0; c < sizes[g]; ++c)
      list.channels.push_back({"C" + std::to_string(g) + "." + std::to_string(c), list.name, {"http://x"}});
    lists->push_back(std::move(list));
  }
  return lists;
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TitleBarStateModel::instance().reset();
    Global::windowWidth = 1280;
    navigator.resize(1280, 764);
    navigator.push(new QWidget);
    navigator.show();
    QApplication::setActiveWindow(&navigator);
    subscription = eventBus().subscribe<ChangChannelEvent>([this](const ChangChannelEvent &e) { picks.push_back(e); });
  }

  Menu *open(const std::vector<int> &sizes, int playingMenu, int playingChannel) {
    // Menu entry 0 is the SwitchLine row, which has no channels, so group g sits at menu index g +
    // 1. That is why playing menu 3 in the first test opens G2 and its 10 channels.
    QStringList names{QStringLiteral("SwitchLine")};
    for (size_t g = 0; g < sizes.size(); ++g) names << QStringLiteral("G%1").arg(g);
    auto *menu = new Menu(names, groups(sizes), playingMenu, playingChannel);
    Navigator::OverlayOptions options;
    options.barrierColor = Qt::transparent;
    options.centred = false;
    navigator.showOverlay(menu, options);
    return menu;
  }

  static void press(Menu *menu, int key) {
    // Sends the key to the column that currently has the focus, so a test need not track the focus
    // itself.
    QWidget *target = menu->focusColumn() == Menu::Column::Menu ? menu->menuColumn() : menu->channelColumn();
    QTest::keyPress(target, static_cast<Qt::Key>(key));
    QTest::keyRelease(target, static_cast<Qt::Key>(key));
  }

  Navigator navigator;
  std::vector<ChangChannelEvent> picks;
  Subscription subscription;
};

TEST_F(MenuTest, OpensOnThePlayingChannel) {
  Menu *menu = open({2, 4, 10}, 3, 7);
  EXPECT_TRUE(menu->isReady());
  EXPECT_EQ(menu->menuIndex(), 3);
  EXPECT_EQ(menu->channelIndex(), 7);
  EXPECT_EQ(menu->focusColumn(), Menu::Column::Channel);
  EXPECT_EQ(menu->channelColumn()->model()->rowCount(), 10);
  EXPECT_EQ(menu->channelColumn()->currentIndex().row(), 7);
  EXPECT_TRUE(menu->channelColumn()->hasFocus()) << "the keys go to the channel column from the start";
  EXPECT_EQ(menu->channelColumn()->model()->index(7, 0).data().toString(), QStringLiteral("C2.7"));
}

// Focus on the playing channel centres it in its column once the menu is on screen.
TEST_F(MenuTest, OpensWithThePlayingChannelCentred) {
  Menu *menu = open({2, 200}, 2, 100);
  QListView *column = menu->channelColumn();
  const QModelIndex row = column->model()->index(100, 0);
  const auto offCentre = [column, row] {
    return std::abs(column->visualRect(row).center().y() - column->viewport()->height() / 2);
  };
  // Centred means the row's middle lies within half a row height of the viewport's middle; the
  // wait allows the scroll to happen after the menu is shown.
  EXPECT_TRUE(testing::waitUntil([&] { return offCentre() <= column->visualRect(row).height() / 2; }, 2000))
      << "the row is " << offCentre() << " px from the middle of a " << column->viewport()->height() << " px column";
}

TEST_F(MenuTest, KeysTheMenuDoesNotKnowLeaveTheRowsAlone) {
  Menu *menu = open({2, 40}, 2, 20);
  struct Spy : QObject {
    std::vector<int> keys;
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent *>(event)->key());
      return false;
    }
  } spy;
  menu->installEventFilter(&spy);  // the menu is the column's parent: keys passed on arrive here
  const std::vector<Qt::Key> keys{Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_C};
  for (Qt::Key key : keys) {
    press(menu, key);
    EXPECT_EQ(menu->channelIndex(), 20) << key;
    EXPECT_EQ(menu->channelColumn()->currentIndex().row(), 20) << key;
  }
  // Each key the menu passes on reaches the menu's filter, in order, while neither the channel
  // index nor the current row has moved.
  EXPECT_EQ(spy.keys, std::vector<int>(keys.begin(), keys.end()));
}

TEST_F(MenuTest, ArrowsMoveWithoutWrapping) {
  Menu *menu = open({2, 4, 10}, 3, 7);
  // From channel 7 of 10, three Downs would reach 10, but the index stops at 9.
  press(menu, Qt::Key_Down);
  press(menu, Qt::Key_Down);
  press(menu, Qt::Key_Down);
  EXPECT_EQ(menu->channelIndex(), 9) << "stops at the last channel";
  press(menu, Qt::Key_Left);
  EXPECT_EQ(menu->focusColumn(), Menu::Column::Menu);
  press(menu, Qt::Key_Down);
  EXPECT_EQ(menu->menuIndex(), 3) << "stops at the last group";
  press(menu, Qt::Key_Up);
  EXPECT_EQ(menu->menuIndex(), 2);
  // Moving to another group resets the channel to 0 and loads that group's 4 channels (menu 2 is
  // G1).
  EXPECT_EQ(menu->channelIndex(), 0) << "each group starts at its first channel";
  EXPECT_EQ(menu->channelColumn()->model()->rowCount(), 4);
  press(menu, Qt::Key_Up);
  press(menu, Qt::Key_Up);
  EXPECT_EQ(menu->menuIndex(), 0);
  EXPECT_FALSE(menu->channelColumn()->isVisible()) << "entry 0 has no channel column";
  press(menu, Qt::Key_Up);
  EXPECT_EQ(menu->menuIndex(), 0);
  press(menu, Qt::Key_Right);
  EXPECT_EQ(menu->focusColumn(), Menu::Column::Menu) << "no way right from entry 0";
  EXPECT_TRUE(picks.empty());
}

TEST_F(MenuTest, SelectPicksChannelsAndEntryZeroOpensThePlaylists) {
  Menu *menu = open({2, 4}, 1, 0);
  press(menu, Qt::Key_Down);
  press(menu, Qt::Key_Left);
  press(menu, Qt::Key_Down);  // group row 2
  press(menu, FocusKeyboardListener::kSelectKey);
  EXPECT_EQ(navigator.overlayCount(), 1) << "Select on a group row does nothing";
  press(menu, Qt::Key_Right);
  press(menu, Qt::Key_Down);
  press(menu, Qt::Key_Down);
  // Right enters G1 at channel 0 and two Downs reach channel 2, so the pick is menu 2, channel 2.
  // The bus delivers from the event loop, hence the processEvents before the check.
  press(menu, FocusKeyboardListener::kSelectKey);
  EXPECT_EQ(navigator.overlayCount(), 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].menuIndex, 2);
  EXPECT_EQ(picks[0].channelIndex, 2);

  menu = open({2, 4}, 1, 0);
  press(menu, Qt::Key_Left);
  press(menu, Qt::Key_Up);
  // Select on entry 0 closes the menu and pushes the playlists page, which records that it was
  // opened from the menu.
  press(menu, FocusKeyboardListener::kSelectKey);
  EXPECT_EQ(navigator.overlayCount(), 0);
  ASSERT_NE(qobject_cast<TvSettingPage *>(navigator.topPage()), nullptr);
  EXPECT_EQ(qobject_cast<TvSettingPage *>(navigator.topPage())->openedFrom(), QStringLiteral("menu"));
}

TEST_F(MenuTest, EmptyGroupsAndTheEmptyArea) {
  // Menu 1 is G0 with 3 channels. Left then Down reaches menu 2, the empty G1, where Right has
  // nothing to enter.
  Menu *menu = open({3, 0, 2}, 1, 1);
  press(menu, Qt::Key_Left);
  press(menu, Qt::Key_Down);
  EXPECT_EQ(menu->menuIndex(), 2);
  EXPECT_EQ(menu->channelColumn()->model()->rowCount(), 0);
  press(menu, Qt::Key_Right);
  EXPECT_EQ(menu->focusColumn(), Menu::Column::Menu) << "nothing to enter";
  // A click far to the right of the columns, in the empty area, closes the overlay without picking
  // anything.
  QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(1000, 400));
  EXPECT_EQ(navigator.overlayCount(), 0);
  QCoreApplication::processEvents();
  EXPECT_TRUE(picks.empty());
}

TEST_F(MenuTest, TapsAndEnterRunTheRowActions) {
  Menu *menu = open({2, 5}, 2, 4);
  const QRect groupRow = menu->menuColumn()->visualRect(menu->menuColumn()->model()->index(1, 0));
  // A tap on group row 1 switches to G0 with 2 channels but leaves the keys in the channel column.
  // The following Down therefore moves to channel 1, and Return picks it.
  QTest::mouseClick(menu->menuColumn()->viewport(), Qt::LeftButton, {}, groupRow.center());
  EXPECT_EQ(menu->menuIndex(), 1);
  EXPECT_EQ(menu->channelColumn()->model()->rowCount(), 2);
  EXPECT_EQ(menu->focusColumn(), Menu::Column::Channel) << "a tap does not move the keys";
  press(menu, Qt::Key_Down);
  press(menu, Qt::Key_Return);
  QCoreApplication::processEvents();
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].menuIndex, 1);
  EXPECT_EQ(picks[0].channelIndex, 1);
}

}  // namespace
}  // namespace kestrel
