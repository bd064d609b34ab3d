/*
 * Tests MyApp start-up. The app reads the preference store asynchronously, then chooses the player
 * or the playlists settings page as its home screen from the stored TV state. A playlist file
 * named at start can be added and played. Other tests cover the globals it sets, the service
 * client's language, resizing, and Select activating the focused control.
 */
#include "my_app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "atv/tv_player.h"
#include "atv/tv_setting_page.h"
#include "common/design_scaler.h"
#include "common/navigator.h"
#include "global.h"
#include "preferences/shared_preferences.h"
#include "setting/setting_cell.h"
#include "setting/settings_page.h"
#include "store/playback_state.h"
#include "store/pref_keys.h"
#include "support.h"
#include "tool/request.h"

namespace kestrel {
namespace {

using testing::waitUntil;

class MyAppTest : public ::testing::Test {
 protected:
  // Opens the shared preference store and waits for its callback, so each test can prepare values
  // before constructing the app.
  static std::shared_ptr<PreferenceStore> store() {
    std::shared_ptr<PreferenceStore> opened;
    openSharedPreferences([&](std::shared_ptr<PreferenceStore> s) { opened = std::move(s); });
    waitUntil([&] { return opened != nullptr; });
    return opened;
  }
};

TEST_F(MyAppTest, HomeScreenFollowsTheStoredTvState) {
  const std::string key = "37b99fd4ed2a7234b8a4793d8f99f2d8";  // md5("cachedTvState")
  ASSERT_EQ(pref_keys::key("cachedTvState"), key);
  struct Case {
    std::optional<long long> stored;
    const char *home;
  } cases[] = {{std::nullopt, "tvSettingPage"}, {0, "tvSettingPage"}, {1, "tvPlayer"}, {2, "tvSettingPage"}};
  for (const Case &c : cases) {
    if (c.stored)
      store()->setInt(key, *c.stored);
    else
      store()->remove(key);
    MyApp app;
    app.resize(1280, 764);
    // The store is read asynchronously, so right after construction the app has no navigator and
    // reports nothing loaded.
    EXPECT_FALSE(app.isLoaded());
    EXPECT_EQ(app.navigator(), nullptr) << "an empty box until the store is read";
    ASSERT_TRUE(waitUntil([&] { return app.isLoaded(); }));
    ASSERT_NE(app.navigator()->topPage(), nullptr);
    EXPECT_EQ(app.navigator()->topPage()->objectName().toStdString(), c.home);
    if (auto *page = qobject_cast<TvSettingPage *>(app.navigator()->topPage())) {
      EXPECT_EQ(page->openedFrom(), QStringLiteral("home"));
    }
  }
  EXPECT_TRUE(waitUntil([] { return Global::pref != nullptr; }));
  EXPECT_TRUE(Global::deviceMainInfo.has_value());
  // The service client speaks with the root's device text and language.
  EXPECT_EQ(ServiceConfig::current().deviceMainInfo(), Global::deviceMainInfo);
  const std::string countryCode = Global::countryCode;
  // Only the exact code CN gives zh-CN; an empty code, lower-case cn and US all fall back to
  // en-US.
  for (const auto &[code, language] : {std::pair{"CN", "zh-CN"}, {"", "en-US"}, {"cn", "en-US"}, {"US", "en-US"}}) {
    Global::countryCode = code;
    EXPECT_EQ(ServiceConfig::current().language(), QString::fromLatin1(language)) << code;
  }
  // Restores the global so that later tests see the real country code.
  Global::countryCode = countryCode;
}

// A playlist file given at start is added and played whichever screen is the home screen; one
// that cannot be added leaves the home screen and the groups in use as they were.
TEST_F(MyAppTest, APlaylistFileGivenAtStartPlaysOnTheHomeScreensPlayer) {
  using namespace testing::stored;
  const char *oldGroups = R"([{"name":"Old","channels":[{"name":"Before","group":"Old","urls":"http://s/0"}]}])";
  QTemporaryDir files;
  const QString good = files.filePath(QStringLiteral("Films.m3u"));
  const QString bad = files.filePath(QStringLiteral("words.txt"));
  for (const auto &[path, bytes] :
       {std::pair{good, QByteArray("Film One,Films,http://s/1\n")}, std::pair{bad, QByteArray("no channels\n")}}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  struct Case {
    std::optional<long long> tvState;
    QString file;
    const char *home;       // the top page in the end
    const char *playing;    // the player's channel, when it is on top
    const char *savedName;  // the saved playlist, "" for none
  } cases[] = {
      {std::nullopt, good, "tvPlayer", "Film One", "Films"},
      {1, good, "tvPlayer", "Film One", "Films"},
      {std::nullopt, bad, "tvSettingPage", "", ""},
      {1, bad, "tvPlayer", "Before", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file.toStdString() + " with tvState " + std::to_string(c.tvState.value_or(-1)));
    std::shared_ptr<PreferenceStore> s = store();
    // Clears the saved playlists and the playing position and stores one Old group, so every case
    // starts from the same state.
    for (const std::string &key : {kMyLists, kMenuIndex, kChannelIndex}) s->remove(key);
    playback_state::storeGroupsInUse(*s, oldGroups);
    if (c.tvState)
      s->setInt(kTvState, *c.tvState);
    else
      s->remove(kTvState);
    // The bad file holds no channel line, so it cannot be added. With no TV state the settings
    // page stays home. With TV state 1 the player keeps playing Before from the old groups.
    MyApp app(nullptr, c.file);
    app.resize(1280, 764);
    // A file is opened at once when the page has read the saved playlists: a started page on top
    // has given up on it.
    ASSERT_TRUE(waitUntil([&] {
      QWidget *top = app.isLoaded() ? app.navigator()->topPage() : nullptr;
      auto *player = qobject_cast<TvPlayer *>(top);
      auto *page = qobject_cast<TvSettingPage *>(top);
      return (player && player->isReady()) || (page && page->isStarted());
    }));
    EXPECT_EQ(app.navigator()->topPage()->objectName().toStdString(), c.home);
    // Depth 1 means the page on top is the only page, so a file that plays does not push a player
    // over the settings page.
    EXPECT_EQ(app.navigator()->depth(), 1);
    if (auto *player = qobject_cast<TvPlayer *>(app.navigator()->topPage())) {
      EXPECT_EQ(player->currentChannel().name, c.playing);
    }
    const std::vector<MyChannelList> saved = playback_state::readMyChannelLists(*s);
    if (*c.savedName) {
      ASSERT_EQ(saved.size(), 1u);
      EXPECT_EQ(saved[0].name, c.savedName);
    } else {
      EXPECT_TRUE(saved.empty());
    }
  }
}

TEST_F(MyAppTest, ResizingKeepsTheHomeScreenAndFollowsTheWidth) {
  MyApp app;
  app.resize(1280, 764);
  app.show();
  ASSERT_TRUE(waitUntil([&] { return app.isLoaded(); }));
  QWidget *home = app.navigator()->topPage();
  // Wide, and within a small screen: Windows keeps a window within the screen's size.
  app.resize(1500, 600);
  QCoreApplication::processEvents();
  EXPECT_EQ(Global::windowWidth, 1500);
  // The expected design width scales the window's aspect by 300: 1500 / 600 * 300 = 750.
  EXPECT_NEAR(DesignScaler::current().designSize().width(), 1500.0 / 600 * 300, 1e-9);
  EXPECT_EQ(app.navigator()->topPage(), home);
  EXPECT_EQ(app.navigator()->geometry(), QRect(0, 0, 1500, 600));
}

TEST_F(MyAppTest, SelectActivatesTheFocusedControl) {
  MyApp app;
  app.resize(1280, 764);
  app.show();
  QApplication::setActiveWindow(&app);
  ASSERT_TRUE(waitUntil([&] { return app.isLoaded(); }));
  app.navigator()->push(new SettingsPage);
  auto *about = app.navigator()->topPage()->findChild<SettingCell *>(QStringLiteral("aboutCell"));
  about->setFocus();
  // Key_Select is sent straight to the focused cell; the one overlay that follows shows it acted
  // on the cell as a click would.
  QTest::keyClick(about, Qt::Key_Select);
  EXPECT_EQ(app.navigator()->overlayCount(), 1) << "Select opened the about dialog";
}

}  // namespace
}  // namespace kestrel
