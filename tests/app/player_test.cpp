/*
 * Tests for TvPlayer, each run against a local StreamServer that serves the generated test
 * streams. Before each test, PlayerTest sets audio to be discarded, resets the shared title-bar
 * model, starts the server and sets up the screen with the preference keys these tests use. A test
 * then writes enciphered channel groups into the store, and start pushes a player onto the
 * navigator and waits until it is ready. The tests check the stored position at start, zapping
 * with Up and Down, address fallback and switching, the on-screen counter messages, end-of-stream
 * moves, menu events, fullscreen keys and HTTP header fields. RefreshTest adds a web playlist
 * whose download at start can lead to a reload dialog.
 */
#include "atv/tv_player.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <optional>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "atv/tv_setting_page.h"
#include "common/navigator.h"
#include "common/toast_host.h"
#include "file_open_watch.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_zh.h"
#include "playlist/playlist_parser.h"
#include "preferences/groups_loader.h"
#include "preferences/shared_preferences.h"
#include "providers/title_bar_state_model.h"
#include "screen_fixture.h"
#include "store/playback_state.h"
#include "store/pref_keys.h"
#include "stream_server.h"
#include "support.h"
#include "test_streams.h"
#include "tool/cipher.h"
#include "tool/qt_text.h"

namespace kestrel {
namespace {

using test::StreamServer;
using testing::RecordingWindowManager;
using testing::waitUntil;

constexpr int kWaitMs = 30000;  // generous: nothing here is about speed
using namespace testing::stored;

class PlayerTest : public testing::ScreenTest {
 protected:
  void SetUp() override {
    TvPlayer::setAudioOutput(MediaPlayer::AudioOutput::Discard);
    // TitleBarStateModel is a single instance shared by all tests, so fullscreen state from one
    // test is cleared before the next.
    TitleBarStateModel::instance().reset();
    const test::TestStreams &streams = test::testStreams();
    // The test streams are made once; a non-empty error means they could not be made, and the test
    // stops here.
    ASSERT_TRUE(streams.error.isEmpty()) << streams.error.toStdString();
    ASSERT_TRUE(server.start());
    server.serveFile(QStringLiteral("/bars.ts"), streams.bars, "video/mp2t");
    server.serveFile(QStringLiteral("/red.ts"), streams.red, "video/mp2t");
    setUpScreen({kGroups, kMenuIndex, kChannelIndex, kUrl, kContent, kNewContent, kNewGroups});
  }

  // Turns a server path into the absolute address written into the groups JSON.
  std::string url(const char *path) { return toUtf8(server.url(QString::fromLatin1(path))); }

  // Groups of channels named "g.c", each with the given addresses.
  void storeGroups(const std::vector<std::vector<std::vector<std::string>>> &groups) {
    // Example: {{{"a"}}, {{"b","c"}}} becomes
    // [{"name":"G0","channels":[{"name":"0.0","group":"G0","urls":"a"}]},{"name":"G1","channels":[{"name":"1.0","group":"G1","urls":"b,c"}]}],
    // so the addresses of one channel are joined with commas.
    std::string json = "[";
    for (size_t g = 0; g < groups.size(); ++g) {
      json += (g ? ",{" : "{") + std::string(R"("name":"G)") + std::to_string(g) + R"(","channels":[)";
      for (size_t c = 0; c < groups[g].size(); ++c) {
        std::string urls;
        for (const std::string &u : groups[g][c]) urls += (urls.empty() ? "" : ",") + u;
        json += (c ? ",{" : "{") + std::string(R"("name":")") + std::to_string(g) + "." + std::to_string(c) +
                R"(","group":"G)" + std::to_string(g) + R"(","urls":")" + urls + "\"}";
      }
      json += "]}";
    }
    json += "]";
    // Groups are stored enciphered with aesEncode under kGroups, which is where the player reads
    // them.
    store->setString(kGroups, aesEncode(json));
  }

  TvPlayer *start() {
    auto *player = new TvPlayer;
    navigator->push(player);
    // EXPECT rather than ASSERT, so the player is returned even on a timeout and the caller's own
    // checks report the failure.
    EXPECT_TRUE(waitUntil([player] { return player->isReady(); }, kWaitMs));
    return player;
  }

  // The player acts on key release, so both halves are sent to make one step.
  static void release(TvPlayer *player, Qt::Key key) {
    QTest::keyPress(player, key);
    QTest::keyRelease(player, key);
  }

  // Menu index 0 is the "SwitchLine" entry, so group g is at menu index g + 1. For example, menu 2
  // with channel 1 is channel "1.1".
  static std::pair<int, int> position(TvPlayer *p) { return {p->menuIndex(), p->channelIndex()}; }

  StreamServer server;
};

TEST_F(PlayerTest, StartsOnTheStoredChannelAndPlaysIt) {
  const std::string red = url("/red.ts");
  storeGroups({{{red}, {red}}, {{red}, {red}, {red}}});
  store->setInt(kMenuIndex, 2);
  store->setInt(kChannelIndex, 1);
  TvPlayer *player = start();
  EXPECT_EQ(position(player), std::make_pair(2, 1));
  EXPECT_EQ(player->menuNames(),
            (QStringList{QStringLiteral("SwitchLine"), QStringLiteral("G0"), QStringLiteral("G1")}));
  EXPECT_EQ(player->channelNameText(), QStringLiteral("1.1"));
  EXPECT_TRUE(player->showChannelName());
  ASSERT_TRUE(waitUntil([player] { return player->player()->isPlaying(); }, kWaitMs));
  EXPECT_TRUE(waitUntil([player] { return !player->showLoading(); }, kWaitMs));
  EXPECT_TRUE(waitUntil([player] { return !player->showChannelName(); }, 10000)) << "the banner goes after 3 s";
  const auto requests = server.requestsFor(QStringLiteral("/red.ts"));
  ASSERT_FALSE(requests.isEmpty());
  EXPECT_EQ(requests.front().values("user-agent"),
            QList<QByteArray>{"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15) AppleWebKit/605.1.15 (KHTML, like Gecko) "
                              "Version/13.0 Safari/605.1.15"});
}

// At start the groups read ahead are taken when the player shows, before the event loop runs.
TEST_F(PlayerTest, GroupsReadAheadOpenTheChannelAsThePlayerShows) {
  // Addresses on the refused port never play, which leaves only positions to check.
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(StreamServer::refusedPort()) + "/x";
  storeGroups({{{nowhere}}, {{nowhere}, {nowhere}}});
  // kTvState is set only while the read-ahead job is made, and it is removed before the player
  // exists.
  store->setInt(kTvState, 1);
  store->setInt(kMenuIndex, 2);
  store->setInt(kChannelIndex, 1);
  const groups_loader::Job readAhead = groups_loader::readAheadForStart(*store);
  store->remove(kTvState);
  ASSERT_TRUE(readAhead);
  // The job runs here, before the event loop does, so the push below finds the groups already
  // loaded and the player is ready without any wait.
  readAhead();
  auto *player = new TvPlayer;
  navigator->push(player);
  EXPECT_TRUE(player->isReady());
  EXPECT_EQ(position(player), std::make_pair(2, 1));
}

TEST_F(PlayerTest, StoredPositionsOutsideTheGroupsStartAtTheBeginning) {
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(StreamServer::refusedPort()) + "/x";
  storeGroups({{{nowhere}, {nowhere}}, {{nowhere}}, {{nowhere}}});
  struct Case {
    long long menu, channel;
    std::pair<int, int> start;
  } cases[] = {{7, 0, {1, 0}}, {2, 5, {2, 0}}, {0, 1, {1, 0}}, {3, 0, {3, 0}}};
  for (const Case &c : cases) {
    store->setInt(kMenuIndex, c.menu);
    store->setInt(kChannelIndex, c.channel);
    TvPlayer *player = start();
    EXPECT_EQ(position(player), c.start) << c.menu << "/" << c.channel;
    EXPECT_EQ(store->getInt(kMenuIndex), c.menu) << "nothing is written back at start";
    navigator->pop();
  }
}

// With nothing to play the player says "error" and gives its place to the playlists page as the
// home screen: no back arrow to a black player.
TEST_F(PlayerTest, NothingToPlayShowsErrorAndPutsThePlaylistsInItsPlace) {
  struct Case {
    const char *name;
    std::optional<std::string> stored;  // under the groups key; nullopt: absent
  } cases[] = {
      {"absent", std::nullopt},
      {"not enciphered JSON", "this is not a cipher"},
      {"no groups", aesEncode("[]")},
      {"a group without channels", aesEncode(R"([{"name":"G0","channels":[]}])")},
  };
  for (const Case &c : cases) {
    // shown collects the messages the player displays, so it is cleared for each case.
    shown.clear();
    if (c.stored)
      store->setString(kGroups, *c.stored);
    else
      store->remove(kGroups);
    const int depth = navigator->depth();
    QPointer<TvPlayer> player = new TvPlayer;
    navigator->push(player);
    // The player swaps itself out for the settings page, so the test waits until that page is on
    // top.
    ASSERT_TRUE(waitUntil([this] { return qobject_cast<TvSettingPage *>(navigator->topPage()) != nullptr; }, kWaitMs))
        << c.name;
    auto *page = static_cast<TvSettingPage *>(navigator->topPage());
    EXPECT_EQ(page->openedFrom(), QStringLiteral("home")) << c.name;
    // The depth is one more than before because the page took the pushed player's place instead of
    // being pushed above it.
    EXPECT_EQ(navigator->depth(), depth + 1) << c.name << ": the page replaced the player";
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("error")}) << c.name;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(player.isNull()) << c.name;
    // Pops the settings page and runs its deletion, so the next case starts from the same depth.
    navigator->pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(PlayerTest, UpAndDownWalkEveryChannelAndWrap) {
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(StreamServer::refusedPort()) + "/x";
  // The groups hold 2, 3 and 1 channels, so the menus run 1 to 3. The test starts at (3,0), the
  // only channel of the last group.
  storeGroups({{{nowhere}, {nowhere}}, {{nowhere}, {nowhere}, {nowhere}}, {{nowhere}}});
  store->setInt(kMenuIndex, 3);
  TvPlayer *player = start();
  const std::vector<std::pair<Qt::Key, std::pair<int, int>>> steps{
      {Qt::Key_Down, {1, 0}},  // from the last channel of the last group to the first of the first
      {Qt::Key_Down, {1, 1}}, {Qt::Key_Down, {2, 0}}, {Qt::Key_Up, {1, 1}},
      {Qt::Key_Up, {1, 0}},   {Qt::Key_Up, {3, 0}},  // and back round
      {Qt::Key_Up, {2, 2}},
  };
  for (const auto &[key, expected] : steps) {
    release(player, key);
    EXPECT_EQ(position(player), expected);
    // Every step writes both indices back to the store.
    EXPECT_EQ(store->getInt(kMenuIndex), expected.first);
    EXPECT_EQ(store->getInt(kChannelIndex), expected.second);
    EXPECT_TRUE(player->showChannelName());
  }
  QTest::keyPress(player, Qt::Key_Down);
  // Two presses with no release do not move the player.
  QTest::keyPress(player, Qt::Key_Down);  // held: nothing until it is released
  EXPECT_EQ(position(player), std::make_pair(2, 2));
  QTest::keyRelease(player, Qt::Key_Return);
  EXPECT_EQ(position(player), std::make_pair(2, 2)) << "Enter does nothing on the player";
}

TEST_F(PlayerTest, UpAndDownPassOverGroupsWithoutChannels) {
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(StreamServer::refusedPort()) + "/x";
  // G1 is stored empty; G2's only channel has no address, so it is dropped on reading.
  storeGroups({{{nowhere}, {nowhere}}, {}, {{}}, {{nowhere}}});
  store->setInt(kMenuIndex, 1);
  store->setInt(kChannelIndex, 1);
  TvPlayer *player = start();
  const std::vector<std::pair<Qt::Key, std::pair<int, int>>> steps{
      {Qt::Key_Down, {4, 0}},
      {Qt::Key_Down, {1, 0}},
      {Qt::Key_Up, {4, 0}},
      {Qt::Key_Up, {1, 1}},
  };
  for (const auto &[key, expected] : steps) {
    release(player, key);
    EXPECT_EQ(position(player), expected);
  }
}

TEST_F(PlayerTest, OneChannelPlaysAgainOnUpAndDown) {
  storeGroups({{{url("/red.ts")}}});
  TvPlayer *player = start();
  // The menu index is removed so that the check below shows Down writing it again, even though the
  // position stays at (1,0).
  store->remove(kMenuIndex);
  release(player, Qt::Key_Down);
  EXPECT_EQ(position(player), std::make_pair(1, 0));
  EXPECT_EQ(store->getInt(kMenuIndex), 1);
  EXPECT_EQ(store->getInt(kChannelIndex), 0);
}

TEST_F(PlayerTest, FailingAddressesFallBackToTheNextOneWithoutWrapping) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(StreamServer::refusedPort()) + "/gone.ts";
  // Channel 0 has a missing address, then a refused one, then a working one. Channel 1 has two
  // missing addresses.
  storeGroups({{{url("/missing.ts"), refused, url("/red.ts")}, {url("/missing.ts"), url("/missing2.ts")}}});
  TvPlayer *player = start();
  ASSERT_TRUE(waitUntil([player] { return player->urlIndex() == 2 && player->player()->isPlaying(); }, kWaitMs));

  // The errors of the last address: those that come once it was asked for. The player's own
  // fallback hears each of them first.
  int lastAddressErrors = 0;
  // This handler is connected after the player's own handler, and it counts only errors that come
  // after missing2.ts was requested.
  QObject::connect(player->player(), &MediaPlayer::error, player, [&] {
    if (!server.requestsFor(QStringLiteral("/missing2.ts")).isEmpty()) ++lastAddressErrors;
  });
  release(player, Qt::Key_Down);  // a channel whose two addresses both fail
  // Moving to another channel starts again at its first address.
  EXPECT_EQ(player->urlIndex(), 0);
  ASSERT_TRUE(waitUntil([&] { return lastAddressErrors > 0; }, kWaitMs));
  EXPECT_EQ(player->urlIndex(), 1) << "no way round to the first address";
  // Exactly one request for missing2.ts shows that the player stopped at the last address instead
  // of starting the list again.
  EXPECT_EQ(server.requestsFor(QStringLiteral("/missing2.ts")).size(), 1);
}

// A refused connection makes mpv log two errors; the second must not skip the next address.
TEST_F(PlayerTest, ARefusedFirstAddressMovesOnOnce) {
  const std::string refused = "http://127.0.0.1:" + std::to_string(StreamServer::refusedPort()) + "/gone.ts";
  storeGroups({{{refused, url("/red.ts"), url("/bars.ts")}}});
  TvPlayer *player = start();
  // The refused address itself reports playing for a moment (its start-of-file) before it fails.
  ASSERT_TRUE(waitUntil([player] { return player->urlIndex() == 1 && player->player()->isPlaying(); }, kWaitMs));
  // The playing path is red.ts, and bars.ts was never requested, so the refused address moved the
  // player on by one address only.
  EXPECT_EQ(player->player()->propertyText("path"), server.url(QStringLiteral("/red.ts")));
  EXPECT_TRUE(server.requestsFor(QStringLiteral("/bars.ts")).isEmpty());
}

#ifndef _WIN32  // descriptors handed over as fd:// and a watch on file opens are Linux's
// Addresses that reach this process's descriptors or local files count as failed addresses.
TEST_F(PlayerTest, AddressesThatAreNotNetworkStreamsAreNeverOpened) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ASSERT_EQ(::write(pipeEnds[1], "unread", 6), 6);
  QTemporaryDir folder;
  const QString local = folder.filePath(QStringLiteral("local.ts"));
  ASSERT_TRUE(QFile::copy(test::testStreams().red, local));
  test::FileOpenWatch watch(local);
  ASSERT_TRUE(watch.isWatching());

  storeGroups({{{"fd://" + std::to_string(pipeEnds[0]), "file://" + toUtf8(local), url("/red.ts")}}});
  TvPlayer *player = start();
  ASSERT_TRUE(waitUntil([player] { return player->player()->isPlaying(); }, kWaitMs));
  EXPECT_EQ(player->urlIndex(), 2);
  EXPECT_EQ(player->player()->propertyText("path"), server.url(QStringLiteral("/red.ts")));
  EXPECT_TRUE(shown.empty()) << "no message of its own";
  int unread = 0;
  // FIONREAD reports how many bytes are still unread in the pipe.
  ASSERT_EQ(::ioctl(pipeEnds[0], FIONREAD, &unread), 0);
  EXPECT_EQ(unread, 6);
  EXPECT_FALSE(watch.opened());
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}
#endif

TEST_F(PlayerTest, LeftAndRightCycleTheAddressesWithACounter) {
  const std::string red = url("/red.ts");
  // The query strings make three distinct addresses that all serve the same file.
  storeGroups({{{red, red + "?2", red + "?3"}, {red}}});
  TvPlayer *player = start();
  // Left from address 0 goes round to the last address. The counter reads index + 1 over the
  // count, so this shows "3/3".
  release(player, Qt::Key_Left);
  EXPECT_EQ(player->urlIndex(), 2);
  EXPECT_TRUE(player->showLoading());
  release(player, Qt::Key_Right);
  EXPECT_EQ(player->urlIndex(), 0);
  release(player, Qt::Key_Right);
  EXPECT_EQ(player->urlIndex(), 1);
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("SwitchLine 3/3"), QStringLiteral("SwitchLine 1/3"),
                                         QStringLiteral("SwitchLine 2/3")}));
  release(player, Qt::Key_Down);  // a new channel starts at its first address
  EXPECT_EQ(player->urlIndex(), 0);
  ASSERT_TRUE(waitUntil([player] { return !player->showLoading(); }, kWaitMs));
  release(player, Qt::Key_Right);
  EXPECT_EQ(shown.back(), QStringLiteral("SwitchLine 1/1"));
  // With a single address, Right shows the counter but does not reload.
  EXPECT_FALSE(player->showLoading()) << "one address: only the counter";
}

TEST_F(PlayerTest, FiftyQuickDownsLeaveTheLastChannelPlaying) {
  std::vector<std::vector<std::string>> channels;
  // Sixty channels, each on its own path, so requests show which channel was opened.
  for (int c = 0; c < 60; ++c) {
    const QString path = QStringLiteral("/channel%1.ts").arg(c);
    server.serveFile(path, test::testStreams().red, "video/mp2t");
    channels.push_back({toUtf8(server.url(path))});
  }
  storeGroups({channels});
  TvPlayer *player = start();
  for (int i = 0; i < 50; ++i) release(player, Qt::Key_Down);
  // Fifty Downs from (1,0) land on channel 50, and every step is written to the store.
  EXPECT_EQ(position(player), std::make_pair(1, 50));
  EXPECT_EQ(store->getInt(kChannelIndex), 50);
  const QString last = server.url(QStringLiteral("/channel50.ts"));
  bool firstFrame = false;
  // This is connected after all the quick moves, so only opens still in progress can set
  // firstFrame.
  QObject::connect(player->player(), &MediaPlayer::playbackRestarted, player, [&] { firstFrame = true; });
  EXPECT_TRUE(waitUntil([&] { return player->player()->isPlaying() && player->player()->propertyText("path") == last; },
                        kWaitMs));
  ASSERT_TRUE(waitUntil([&] { return firstFrame; }, kWaitMs));  // only the latest open reports it
  EXPECT_EQ(player->player()->propertyText("path"), last) << "and it stays";
}

TEST_F(PlayerTest, TheCounterSpeaksChinese) {
  // The Chinese texts are installed before start. English is installed again before the checks,
  // yet the menu names stay in Chinese, the language that was installed when the player read them.
  AppLocalizations::install(std::make_shared<AppLocalizationsZh>());
  const std::string red = url("/red.ts");
  storeGroups({{{red, red + "?2", red + "?3"}, {red}}});
  TvPlayer *player = start();
  release(player, Qt::Key_Right);
  release(player, Qt::Key_Down);
  release(player, Qt::Key_Left);
  AppLocalizations::install(std::make_shared<AppLocalizationsEn>());
  // Down to the one-address channel shows no counter, so there are only two messages.
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("切换源 2/3"), QStringLiteral("切换源 1/1")}));
  EXPECT_EQ(player->menuNames().front(), QStringLiteral("切换源"));
}

TEST_F(PlayerTest, TheEndOfAStreamMovesToTheNextChannel) {
  storeGroups({{{url("/bars.ts")}, {url("/red.ts")}}});
  TvPlayer *player = start();
  EXPECT_EQ(position(player), std::make_pair(1, 0));
  // When bars.ts ends, the player moves to the next channel and stores its index.
  ASSERT_TRUE(waitUntil([player] { return player->channelIndex() == 1; }, kWaitMs));
  EXPECT_EQ(store->getInt(kChannelIndex), 1);
}

TEST_F(PlayerTest, MenuPicksArriveAsEventsAndEscapeLeavesFullScreen) {
  RecordingWindowManager wm;
  const std::string red = url("/red.ts");
  storeGroups({{{red}}, {{red}, {red}}});
  TvPlayer *player = start();
  // The event built as {1, 2} puts the player on menu 2, channel 1, and that position is written
  // to the store.
  eventBus().publish(ChangChannelEvent{1, 2});
  QCoreApplication::processEvents();
  EXPECT_EQ(position(player), std::make_pair(2, 1));
  EXPECT_EQ(store->getInt(kMenuIndex), 2);

  const auto opens = [&] { return server.requestsFor(QStringLiteral("/red.ts")).size(); };
  const auto focusName = [] {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
  };
  player->setFocus();
  // The number of opens is taken before the keys, so any channel change afterwards would show as
  // an extra request.
  const auto opened = opens();
  release(player, Qt::Key_Escape);
  // When not in fullscreen, Escape only asks the window manager whether it is fullscreen and
  // changes nothing.
  EXPECT_EQ(wm.calls, std::vector<QString>{QStringLiteral("isFullScreen")}) << "not fullscreen: no change";
  // A remote reaches the title bar: Escape enters it at fullscreen, the arrows stay in it (the
  // player does not zap), and Down gives the keys back to the player.
  EXPECT_EQ(focusName(), QStringLiteral("fullScreenButton"));
  for (const auto &[key, expected] : std::vector<std::pair<Qt::Key, const char *>>{{Qt::Key_Right, "closeButton"},
                                                                                   {Qt::Key_Right, "closeButton"},
                                                                                   {Qt::Key_Up, "closeButton"},
                                                                                   {Qt::Key_Left, "fullScreenButton"},
                                                                                   {Qt::Key_Down, "tvPlayer"}}) {
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(focusName(), QString::fromLatin1(expected)) << key;
  }
  EXPECT_EQ(opens(), opened) << "no channel change";
  EXPECT_EQ(position(player), std::make_pair(2, 1));
  wm.calls.clear();
  // Both the fake window manager and the shared model now report fullscreen.
  wm.fullScreen = true;
  TitleBarStateModel::instance().setIsFullScreen(true);
  wm.calls.clear();
  release(player, Qt::Key_Escape);
  // In fullscreen, Escape leaves fullscreen and then hides the title bar, in this order.
  EXPECT_EQ(wm.calls, (std::vector<QString>{QStringLiteral("isFullScreen"), QStringLiteral("setFullScreen(false)"),
                                            QStringLiteral("setTitleBarHidden")}));
  EXPECT_FALSE(TitleBarStateModel::instance().isFullScreen());

  release(player, Qt::Key_Select);
  EXPECT_EQ(navigator->overlayCount(), 1) << "Select opens the channel menu";
}

// A playlist that names the headers its server wants: the channel that names them plays, with the
// playlist's user agent once; the channel that names none of its own gets the playlist's user
// agent only (and the server's 403).
TEST_F(PlayerTest, ChannelsPlayWithTheHeaderFieldsTheirPlaylistNames) {
  // The server answers any request without this Referer with a 403.
  server.requireHeader("Referer", "https://portal.example/");
  const std::string text =
      "#EXTM3U user-agent=\"Portal/2 (KHTML, like Gecko)\"\n"
      "#EXTINF:-1 group-title=\"G\",Needs\n#EXTVLCOPT:http-referrer=https://portal.example/\n" +
      url("/red.ts") + "\n#EXTINF:-1 group-title=\"G\",Plain\n" + url("/bars.ts") + "\n";
  // parsePlaylist turns the M3U text into groups JSON, putting channels with no group-title under
  // "Undefined Group".
  store->setString(kGroups, aesEncode(parsePlaylist(text, "Undefined Group").json));
  TvPlayer *player = start();
  // The first frame, not only "playing": mpv reports playing as soon as it unpauses, before the
  // stream's first request has been answered.
  bool firstFrame = false;
  QObject::connect(player->player(), &MediaPlayer::playbackRestarted, player, [&] { firstFrame = true; });
  ASSERT_TRUE(waitUntil([&] { return firstFrame; }, kWaitMs));
  ASSERT_FALSE(server.requestsFor(QStringLiteral("/red.ts")).isEmpty());
  // Every request for red.ts, including any retries, must carry both the Referer and the
  // playlist's user agent.
  for (const StreamServer::Request &request : server.requestsFor(QStringLiteral("/red.ts"))) {
    EXPECT_EQ(request.values("Referer"), QList<QByteArray>{"https://portal.example/"});
    EXPECT_EQ(request.values("User-Agent"), QList<QByteArray>{"Portal/2 (KHTML, like Gecko)"});
  }

  release(player, Qt::Key_Down);
  ASSERT_TRUE(waitUntil([&] { return !server.requestsFor(QStringLiteral("/bars.ts")).isEmpty(); }, kWaitMs));
  for (const StreamServer::Request &request : server.requestsFor(QStringLiteral("/bars.ts"))) {
    // The plain channel sends no Referer but still uses the playlist's user agent.
    EXPECT_EQ(request.values("Referer"), QList<QByteArray>{});
    EXPECT_EQ(request.values("User-Agent"), QList<QByteArray>{"Portal/2 (KHTML, like Gecko)"});
  }
}

// Stores a web playlist: its address under kUrl, its saved text under kContent, and the groups
// made from it. At start the player downloads the address and compares it with the saved text.
class RefreshTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    original = "#EXTM3U\n#EXTINF:-1 group-title=\"Old\",Old\n" + url("/red.ts") + "\n";
    storeGroups({{{url("/red.ts")}}});
    store->setString(kUrl, aesEncode(url("/list.m3u")));
    store->setString(kContent, aesEncode(original));
  }
  std::string original;

  // Starts a player and waits for the end of its refresh check: whether it asked about a reload.
  std::optional<bool> startAndCheck() {
    auto *player = new TvPlayer;
    auto offered = std::make_shared<std::optional<bool>>();
    // The result lives in a shared optional captured by value, so the slot never points to a local
    // that has gone.
    QObject::connect(player, &TvPlayer::refreshCheckFinished, [offered](bool asked) { *offered = asked; });
    navigator->push(player);
    // The wait result is ignored on purpose: on a timeout nullopt is returned, and the caller's
    // comparison fails.
    waitUntil([&] { return offered->has_value(); }, kWaitMs);
    return *offered;
  }
};

TEST_F(RefreshTest, AChangedWebPlaylistIsOfferedAndYesReloadsIt) {
  const std::string changed = original + "#EXTINF:-1 group-title=\"New\",Fresh\n" + url("/red.ts") + "\n";
  server.serveBody(QStringLiteral("/list.m3u"), QByteArray::fromStdString(changed));
  // A stored menu index, used to show that accepting the reload clears it.
  store->setInt(kMenuIndex, 1);
  TvPlayer *player = start();
  ASSERT_TRUE(waitUntil([&] { return navigator->overlayCount() == 1; }, kWaitMs));
  QWidget *dialog = navigator->topOverlayContent();
  EXPECT_EQ(
      dialog->findChild<QLabel *>()->text(),
      QStringLiteral("Detected that the current live streaming source has been updated, do you want to reload it?"));
  // While the dialog waits, the downloaded text and its parsed groups are kept enciphered under
  // kNewContent and kNewGroups.
  EXPECT_EQ(aesDecode(store->getString(kNewContent).value_or("")), changed);
  EXPECT_EQ(aesDecode(store->getString(kNewGroups).value_or("")),
            R"([{"name":"Old","channels":[{"name":"Old","group":"Old","urls":")" + url("/red.ts") +
                R"("}]},{"name":"New","channels":[{"name":"Fresh","group":"New","urls":")" + url("/red.ts") +
                R"("}]}])");
  const QLabel *question = dialog->findChild<QLabel *>();
  // The label must be at least as tall as its wrapped text needs.
  EXPECT_GE(question->height(), question->heightForWidth(question->width())) << "the whole question shows";
  EXPECT_TRUE(dialog->findChild<QPushButton *>(QStringLiteral("yesButton"))->hasFocus());
  dialog->findChild<QPushButton *>(QStringLiteral("yesButton"))->click();
  EXPECT_EQ(navigator->overlayCount(), 0);
  // Yes moves the new text into kContent, drops both pending keys and the menu index, and reloads
  // the groups.
  EXPECT_FALSE(store->contains(kNewGroups));
  EXPECT_FALSE(store->contains(kMenuIndex));
  EXPECT_EQ(aesDecode(store->getString(kContent).value_or("")), changed);
  EXPECT_FALSE(store->contains(kNewContent)) << "the new text is kept once, as the saved copy";
  // The three menus are SwitchLine, Old and New, and the player restarts at (1,0).
  ASSERT_TRUE(waitUntil([player] { return player->menuNames().size() == 3; }, kWaitMs));
  EXPECT_EQ(position(player), std::make_pair(1, 0));
}

// The playlist's own user agent goes with its refresh download; one that names none is fetched
// as before.
TEST_F(RefreshTest, TheRefreshDownloadCarriesTheUserAgentThePlaylistNames) {
  server.serveBody(QStringLiteral("/list.m3u"), QByteArray::fromStdString(original));
  // substr(8) drops "#EXTM3U\n", so the saved copy has a header that names a user agent, while the
  // served body has none. The two texts differ, so the dialog is offered.
  store->setString(kContent, aesEncode("#EXTM3U x-tvg-url=\"g\" user-agent=\"Portal/3\"\n" + original.substr(8)));
  EXPECT_EQ(startAndCheck(), std::optional<bool>(true));
  ASSERT_EQ(server.requestsFor(QStringLiteral("/list.m3u")).size(), 1);
  EXPECT_EQ(server.requestsFor(QStringLiteral("/list.m3u")).front().values("User-Agent"),
            QList<QByteArray>{"Portal/3"});
}

// Declining drops the download: the next start fetches and asks again, and until then the store
// does not carry a second playlist (megabytes for a big one) that nothing reads.
TEST_F(RefreshTest, NoOrEscapeDropsThePendingPlaylistAndTheNextStartAsksAgain) {
  // Even one added trailing line feed counts as a change.
  const std::string changed = original + "\n";  // only a trailing line feed more
  server.serveBody(QStringLiteral("/list.m3u"), QByteArray::fromStdString(changed));
  const std::vector<std::pair<const char *, std::function<void(QWidget *)>>> answers = {
      {"No", [](QWidget *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("noButton"))->click(); }},
      {"Escape", [](QWidget *dialog) { QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape); }},
  };
  for (const auto &[name, answer] : answers) {
    start();
    ASSERT_TRUE(waitUntil([&] { return navigator->overlayCount() == 1; }, kWaitMs)) << name;
    EXPECT_EQ(aesDecode(store->getString(kNewContent).value_or("")), changed) << name;
    answer(navigator->topOverlayContent());
    EXPECT_EQ(navigator->overlayCount(), 0) << name;
    EXPECT_TRUE(waitUntil([&] { return !store->contains(kNewGroups) && !store->contains(kNewContent); }, kWaitMs))
        << name;
    // Declining leaves the saved playlist as it was.
    EXPECT_EQ(aesDecode(store->getString(kContent).value_or("")), original) << name << ": nothing in use changed";
    navigator->pop();
  }
  start();  // asked again at the next start
  EXPECT_TRUE(waitUntil([&] { return navigator->overlayCount() == 1; }, kWaitMs));
}

TEST_F(RefreshTest, AnUnchangedEncipheredPlaylistIsComparedAsDownloaded) {
  // The served body is exactly the saved text, so one download happens, nothing differs and
  // nothing is offered.
  const std::string enciphered = "#tm3ut#," + aesEncode(original);
  store->setString(kContent, aesEncode(enciphered));
  server.serveBody(QStringLiteral("/list.m3u"), QByteArray::fromStdString(enciphered));
  EXPECT_EQ(startAndCheck(), std::optional<bool>(false));
  EXPECT_EQ(server.requestsFor(QStringLiteral("/list.m3u")).size(), 1);
  EXPECT_EQ(navigator->overlayCount(), 0);
}

TEST_F(RefreshTest, NoDialogWhenNothingChangedOrNothingPlayable) {
  struct Case {
    const char *name;
    std::optional<std::string> served;  // nothing: the address answers 404
  } cases[] = {{"unchanged", original}, {"no channels", std::string("just words\n")}, {"gone", std::nullopt}};
  for (const Case &c : cases) {
    if (c.served)
      server.serveBody(QStringLiteral("/list.m3u"), QByteArray::fromStdString(*c.served));
    else
      server.serveBody(QStringLiteral("/list.m3u"), "", "text/plain", 404);
    const auto before = server.requestsFor(QStringLiteral("/list.m3u")).size();
    EXPECT_EQ(startAndCheck(), std::optional<bool>(false)) << c.name;
    // Each start downloads the playlist exactly once.
    EXPECT_EQ(server.requestsFor(QStringLiteral("/list.m3u")).size(), before + 1) << c.name;
    EXPECT_EQ(navigator->overlayCount(), 0) << c.name;
    EXPECT_FALSE(store->contains(kNewGroups)) << c.name;
    navigator->pop();
  }
  // Without a stored address there is nothing to download, so the request count stays the same.
  store->remove(kUrl);  // a playlist from a file is never compared
  const auto before = server.requestsFor(QStringLiteral("/list.m3u")).size();
  EXPECT_EQ(startAndCheck(), std::optional<bool>(false));
  EXPECT_EQ(server.requestsFor(QStringLiteral("/list.m3u")).size(), before);
}

}  // namespace
}  // namespace kestrel
