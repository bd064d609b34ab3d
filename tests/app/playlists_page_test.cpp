/*
 * Drives TvSettingPage and its add and edit pages through the ScreenTest navigator, checking what
 * ends up in the preference store and which page or overlay is on top. After a switch, a page
 * opened in "home" mode hands over to a tvPlayer page. A page in "menu" mode instead returns to
 * the widget beneath it and publishes ChannelListsChangedEvent. Playlists come either from the
 * local StreamServer or from files in Documents/m3ufiles, and stored values are compared after
 * aesDecode. Other tests cover the limit of fifty, keyboard focus, files opened from outside, and
 * the Chinese texts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "atv/channel_list_add_page.h"
#include "atv/channel_list_edit_page.h"
#include "atv/tv_setting_page.h"
#include "common/design_scaler.h"
#include "common/loading_indicator.h"
#include "common/navigator.h"
#include "common/toast_host.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_zh.h"
#include "platform/file_picker.h"
#include "preferences/shared_preferences.h"
#include "screen_fixture.h"
#include "store/playback_state.h"
#include "store/pref_keys.h"
#include "stream_server.h"
#include "support.h"
#include "tool/cipher.h"
#include "tool/event_bus.h"
#include "tool/qt_text.h"

namespace kestrel {
namespace {

using test::StreamServer;
using testing::waitUntil;

// Stored keys, by literal.
using namespace testing::stored;

// A one-channel playlist with a group title. kPlaylistGroups is the JSON the groups key must hold
// after switching to it.
const QByteArray kPlaylist = "#EXTM3U\n#EXTINF:-1 group-title=\"News\",One\nhttp://s/1\n";
const char *kPlaylistGroups = R"([{"name":"News","channels":[{"name":"One","group":"News","urls":"http://s/1"}]}])";

class PlaylistsPageTest : public testing::ScreenTest {
 protected:
  void SetUp() override {
    // Checks the literal keys used throughout against the key names pref_keys produces.
    ASSERT_EQ(pref_keys::key("cachedMyChannelLists"), kMyLists);
    setUpScreen({kMyLists, kGroups, kUrl, kContent, kMenuIndex, kChannelIndex, kTvState});
    // A bottom page named "player", so a menu-mode page that finishes can be seen returning to it.
    bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("player"));
    navigator->push(bottom);
    ASSERT_TRUE(server.start());
    server.serveBody(QStringLiteral("/tv.m3u"), kPlaylist);
  }
  // Reinstalls English so that a test installing another localization does not leak it into the
  // next test.
  void TearDown() override { AppLocalizations::install(std::make_shared<AppLocalizationsEn>()); }

  // Writes through playback_state, so the lists are stored in the same form the page reads back.
  void storeLists(const std::vector<MyChannelList> &lists) { playback_state::writeMyChannelLists(*store, lists); }

  // Pushes the page and waits for isStarted, which is not yet true right after the push. Callers
  // can then act on the page at once.
  TvSettingPage *openPage(const QString &mode) {
    auto *page = new TvSettingPage(mode);
    navigator->push(page);
    EXPECT_TRUE(waitUntil([page] { return page->isStarted(); }));
    return page;
  }

  // Writes bytes as copy-N.m3u in the saved-copies folder. N counts up within a test, so each call
  // makes a new file.
  QString savedCopy(const QByteArray &bytes) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/m3ufiles");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/copy-%1.m3u").arg(++copyCount);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  // A file outside the saved copies, as a file manager would hand it over.
  QString outsideFile(const QString &name, const QByteArray &bytes) {
    const QString path = outside.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  // Returns the names sorted, so listings from before and after can be compared directly.
  static QStringList savedCopies() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/m3ufiles"))
        .entryList(QDir::Files, QDir::Name);
  }

  // Opens `path` on `page`; whether its playlist became the one in use.
  bool openFile(TvSettingPage *page, const QString &path) {
    // Connected with page as the context object, so the connection goes away when the page does.
    // The outcome is taken from the signal, not from the call.
    std::optional<bool> result;
    QObject::connect(page, &TvSettingPage::playlistFileOpened, page, [&](bool opened) { result = opened; });
    page->openPlaylistFile(path);
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    // Lets work posted after the signal, such as navigation, finish before the caller checks the
    // navigator.
    QCoreApplication::processEvents();
    return result.value_or(false);
  }

  // Gives empty text when the key is missing.
  std::string storedLists() { return aesDecode(store->getString(kMyLists).value_or("")); }

  // Follows the same pattern as openFile, using switchFinished. It waits up to 10 s because a web
  // switch fetches from the server.
  bool switchTo(TvSettingPage *page, const MyChannelList &record) {
    std::optional<bool> result;
    QObject::connect(page, &TvSettingPage::switchFinished, page, [&](bool ok) { result = ok; });
    page->changeChannelList(record);
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
    QCoreApplication::processEvents();
    return result.value_or(false);
  }

  QWidget *bottom;
  StreamServer server;
  int copyCount = 0;
  QTemporaryDir outside;
};

// Before each case the store holds stale url, content and indexes. A successful switch must store
// kPlaylist's groups, drop both indexes, and keep url and content only for a web playlist. Home
// mode then replaces the page with the player without the event; menu mode goes back to bottom and
// fires the event once.
TEST_F(PlaylistsPageTest, SwitchingStoresTheGroupsAndHandsOver) {
  struct Case {
    QString mode;
    bool web;
  } cases[] = {{QStringLiteral("home"), true},
               {QStringLiteral("home"), false},
               {QStringLiteral("menu"), true},
               {QStringLiteral("menu"), false}};
  for (const Case &c : cases) {
    SCOPED_TRACE((c.mode + (c.web ? QStringLiteral(" web") : QStringLiteral(" file"))).toStdString());
    // Removed so the checks below show whether this switch set it, which only home mode does.
    store->remove(kTvState);
    store->setInt(kMenuIndex, 3);
    store->setInt(kChannelIndex, 7);
    store->setString(kUrl, aesEncode("http://old"));
    store->setString(kContent, aesEncode("old"));
    const MyChannelList record = c.web ? MyChannelList{"Web", toUtf8(server.url(QStringLiteral("/tv.m3u"))), "url"}
                                       : MyChannelList{"File", toUtf8(savedCopy(kPlaylist)), "file"};
    int changed = 0;
    // Declared inside the loop, so each case counts only its own events.
    Subscription subscription =
        eventBus().subscribe<ChannelListsChangedEvent>([&](const ChannelListsChangedEvent &) { ++changed; });
    TvSettingPage *page = openPage(c.mode);
    ASSERT_TRUE(switchTo(page, record));
    QCoreApplication::processEvents();

    EXPECT_EQ(aesDecode(store->getString(kGroups).value_or("")), kPlaylistGroups);
    EXPECT_FALSE(store->contains(kMenuIndex));
    EXPECT_FALSE(store->contains(kChannelIndex));
    if (c.web) {
      EXPECT_EQ(aesDecode(store->getString(kUrl).value_or("")), toUtf8(server.url(QStringLiteral("/tv.m3u"))));
      EXPECT_EQ(aesDecode(store->getString(kContent).value_or("")), kPlaylist.toStdString());
    } else {
      EXPECT_FALSE(store->contains(kUrl));
      EXPECT_FALSE(store->contains(kContent));
    }
    if (c.mode == QStringLiteral("home")) {
      EXPECT_EQ(store->getInt(kTvState), 1);
      EXPECT_EQ(navigator->topPage()->objectName(), QStringLiteral("tvPlayer")) << "replaced by the player";
      // The stack holds bottom plus tvPlayer, so the settings page was replaced rather than
      // covered.
      EXPECT_EQ(navigator->depth(), 2);
      EXPECT_EQ(changed, 0);
      // Removes the player so the next case starts with only bottom on the stack.
      navigator->pop();
    } else {
      EXPECT_FALSE(store->contains(kTvState));
      EXPECT_EQ(navigator->topPage(), bottom) << "back to the player";
      EXPECT_EQ(changed, 1);
    }
  }
}

// Each failure shows exactly one toast and leaves the groups, the menu index and the top page as
// they were.
TEST_F(PlaylistsPageTest, FailedSwitchesLeaveEverythingAsItWas) {
  store->setString(kGroups, "kept");
  store->setInt(kMenuIndex, 2);
  // A record with an empty from is treated as a file, so its missing path gives the same "Error"
  // as the deleted file. A saved copy holding no channel line fails with "Get Channels Faild".
  struct Case {
    MyChannelList record;
    QString toast;
  } cases[] = {
      {{"Gone", toUtf8(server.url(QStringLiteral("/missing.m3u"))), "url"}, QStringLiteral("Network Error")},
      {{"Deleted", "/nowhere/copy.m3u", "file"}, QStringLiteral("Error")},
      {{"Old record", "/nowhere/copy.m3u", ""}, QStringLiteral("Error")},  // no "from": a file playlist
      {{"No channels", toUtf8(savedCopy("just text\n")), "file"}, QStringLiteral("Get Channels Faild")},
  };
  TvSettingPage *page = openPage(QStringLiteral("home"));
  for (const Case &c : cases) {
    shown.clear();
    EXPECT_FALSE(switchTo(page, c.record));
    EXPECT_EQ(shown, std::vector<QString>{c.toast}) << c.record.name.value();
    EXPECT_EQ(store->getString(kGroups), "kept");
    EXPECT_EQ(store->getInt(kMenuIndex), 2);
    EXPECT_EQ(navigator->topPage(), page);
  }
}

// Leaving a menu-mode page by its back button returns to bottom but, unlike a switch, publishes no
// ChannelListsChangedEvent.
TEST_F(PlaylistsPageTest, BackArrowInMenuModeReturnsWithoutTheEvent) {
  int changed = 0;
  Subscription subscription =
      eventBus().subscribe<ChannelListsChangedEvent>([&](const ChannelListsChangedEvent &) { ++changed; });
  TvSettingPage *page = openPage(QStringLiteral("menu"));
  page->findChild<QToolButton *>(QStringLiteral("backButton"))->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(navigator->topPage(), bottom);
  EXPECT_EQ(changed, 0);
}

// With 49 lists stored, the add button opens the add page. With 50 it stays on the list page and
// shows "Limit 50".
TEST_F(PlaylistsPageTest, FiftyPlaylistsAtMost) {
  for (int count : {49, 50}) {
    shown.clear();
    storeLists(std::vector<MyChannelList>(static_cast<size_t>(count), MyChannelList{"TV", "http://x", "url"}));
    TvSettingPage *page = openPage(QStringLiteral("home"));
    page->findChild<QToolButton *>(QStringLiteral("addButton"))->click();
    if (count == 49) {
      EXPECT_EQ(navigator->topPage()->objectName(), QStringLiteral("channelListAddPage"));
      navigator->pop();
    } else {
      EXPECT_EQ(navigator->topPage(), page);
      EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("Limit 50")});
    }
    // Pops the settings page so that each round opens a fresh one on top of bottom.
    navigator->pop();
  }
}

// Adding, renaming and deleting change only the stored list key, never the groups in use. A newly
// added list is not switched to.
TEST_F(PlaylistsPageTest, AddRenameAndDeleteKeepTheStoredList) {
  store->setString(kGroups, "in use");
  TvSettingPage *page = openPage(QStringLiteral("home"));
  EXPECT_TRUE(page->myChannelLists().empty());

  // Add from a web address: appended, stored, not switched to.
  page->findChild<QToolButton *>(QStringLiteral("addButton"))->click();
  auto *add = qobject_cast<ChannelListAddPage *>(navigator->topPage());
  ASSERT_NE(add, nullptr);
  // Spaces around both the name and the address must be trimmed before they are stored.
  add->nameField()->setText(QStringLiteral("  My TV  "));
  add->urlField()->setText(QStringLiteral(" ") + server.url(QStringLiteral("/tv.m3u")) + QStringLiteral(" "));
  add->addFromUrl();
  ASSERT_TRUE(waitUntil([&] { return navigator->topPage() == page; }, 10000));
  const std::string url = toUtf8(server.url(QStringLiteral("/tv.m3u")));
  // The stored JSON keeps the field order name, url, from.
  EXPECT_EQ(aesDecode(store->getString(kMyLists).value_or("")),
            R"([{"name":"My TV","url":")" + url + R"(","from":"url"}])");
  EXPECT_EQ(store->getString(kGroups), "in use");

  // Rename through the row dialog.
  page->showMenu(0, page->myChannelLists()[0]);
  ASSERT_EQ(navigator->overlayCount(), 1);
  navigator->topOverlayContent()->findChild<QPushButton *>(QStringLiteral("renameButton"))->click();
  auto *edit = qobject_cast<ChannelListEditPage *>(navigator->topPage());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->nameField()->text(), QStringLiteral("My TV"));
  edit->nameField()->setText(QStringLiteral(" News "));
  edit->save();
  EXPECT_EQ(navigator->topPage(), page);
  EXPECT_EQ(navigator->overlayCount(), 0) << "the dialog closes after a saved rename";
  EXPECT_EQ(aesDecode(store->getString(kMyLists).value_or("")),
            R"([{"name":"News","url":")" + url + R"(","from":"url"}])");
  // The rows built before the rename are deleted later. Flushing deferred deletes first keeps
  // findChild from returning one of those old rows.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the rows before the rename
  auto *row = page->findChild<QPushButton *>(QStringLiteral("playlistRow0"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text(), QStringLiteral("News"));

  // Delete the last one: the key goes, the groups in use stay.
  page->showMenu(0, page->myChannelLists()[0]);
  navigator->topOverlayContent()->findChild<QPushButton *>(QStringLiteral("deleteButton"))->click();
  EXPECT_EQ(navigator->overlayCount(), 0);
  // Deleting the last record removes the key entirely instead of storing an empty list.
  EXPECT_FALSE(store->contains(kMyLists));
  EXPECT_EQ(store->getString(kGroups), "in use");
  EXPECT_TRUE(page->myChannelLists().empty());
}

// Down and Up walk from the add button through the rows without wrapping at the last row, and Up
// from the add button enters the title bar.
TEST_F(PlaylistsPageTest, ArrowsMoveBetweenTheAddButtonAndTheRows) {
  storeLists({{"A", "http://a", "url"}, {"B", "http://b", "url"}});
  // Key clicks reach the focus widget only while the window is active.
  QApplication::setActiveWindow(&root);
  TvSettingPage *page = openPage(QStringLiteral("home"));
  QCoreApplication::processEvents();
  auto *add = page->findChild<QToolButton *>(QStringLiteral("addButton"));
  add->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("playlistRow0"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("playlistRow1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("playlistRow1")) << "no wrap";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), add);

  // The title bar is one stop above the page: Up enters it at the gear, Left and Right walk it
  // without leaving it at either end, Up stays, Down comes back to where Up left.
  for (const auto &[key, expected] : std::vector<std::pair<Qt::Key, const char *>>{{Qt::Key_Up, "settingsButton"},
                                                                                   {Qt::Key_Left, "settingsButton"},
                                                                                   {Qt::Key_Right, "alwaysOnTopButton"},
                                                                                   {Qt::Key_Right, "minimizeButton"},
                                                                                   {Qt::Key_Right, "maximizeButton"},
                                                                                   {Qt::Key_Right, "closeButton"},
                                                                                   {Qt::Key_Right, "closeButton"},
                                                                                   {Qt::Key_Up, "closeButton"},
                                                                                   {Qt::Key_Down, "addButton"},
                                                                                   {Qt::Key_Down, "playlistRow0"},
                                                                                   {Qt::Key_Up, "addButton"},
                                                                                   {Qt::Key_Up, "settingsButton"},
                                                                                   {Qt::Key_Down, "addButton"}}) {
    // Each key goes to whatever widget holds focus after the previous step, so the sequence is
    // checked as one continuous walk.
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(expected)) << key;
  }

  // A new window size rebuilds the rows: a row keeps the focus, and so does the title bar's
  // maximise button that asked for the new size.
  for (const char *name : {"playlistRow1", "maximizeButton"}) {
    // Focuses a widget, then changes the window size and changes it back. Each change rebuilds the
    // rows, and focus must end on a widget with the same object name.
    page->findChild<QWidget *>(QString::fromLatin1(name))->setFocus();
    DesignScaler::current().setWindowSize(1600, 955);
    DesignScaler::current().setWindowSize(1280, 764);
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(name));
  }
}

// Three rounds on one file record in menu mode. A short Select switches, a Select held past 500 ms
// opens the row's dialog instead of switching, and Return switches.
TEST_F(PlaylistsPageTest, SelectShortSwitchesLongOpensTheDialogEnterSwitches) {
  storeLists({{"File", toUtf8(savedCopy(kPlaylist)), "file"}});
  for (int round = 0; round < 3; ++round) {
    // Cleared each round, so contains(kGroups) shows whether this round switched.
    store->remove(kGroups);
    TvSettingPage *page = openPage(QStringLiteral("menu"));
    QCoreApplication::processEvents();
    auto *row = page->findChild<QPushButton *>(QStringLiteral("playlistRow0"));
    ASSERT_NE(row, nullptr);
    row->setFocus();
    if (round == 0) {  // short press of Select
      QTest::keyPress(row, Qt::Key_Select);
      QTest::keyRelease(row, Qt::Key_Select);
      EXPECT_TRUE(store->contains(kGroups));
      EXPECT_EQ(navigator->topPage(), bottom);
    } else if (round == 1) {  // held: repeats past 500 ms
      QTest::keyPress(row, Qt::Key_Select);
      // Waits 520 ms, just past the 500 ms threshold, before sending the second press as the
      // repeat.
      QTest::qWait(520);
      QTest::keyPress(row, Qt::Key_Select, Qt::NoModifier);  // the repeat
      EXPECT_EQ(navigator->overlayCount(), 1);
      EXPECT_FALSE(store->contains(kGroups));
      // Closes the dialog and pops the page that did not switch, so the next round starts on
      // bottom.
      navigator->closeOverlay(navigator->topOverlayContent());
      navigator->pop();
    } else {  // Enter activates the focused row
      QTest::keyClick(row, Qt::Key_Return);
      EXPECT_TRUE(store->contains(kGroups));
      EXPECT_EQ(navigator->topPage(), bottom);
    }
  }
}

// The add page refuses a blank name first, for both the address and the file route, without
// opening the picker. Once a name is set, an empty address is refused next.
TEST_F(PlaylistsPageTest, AddPageChecksInOrderAndCopiesOnlyGoodFiles) {
  testing::FakeFilePicker picker;
  TvSettingPage *page = openPage(QStringLiteral("home"));
  page->openAddPage();
  auto *add = qobject_cast<ChannelListAddPage *>(navigator->topPage());
  ASSERT_NE(add, nullptr);
  add->nameField()->setText(QStringLiteral("   "));
  add->addFromUrl();
  add->addFromFile();
  add->nameField()->setText(QStringLiteral("Name"));
  add->addFromUrl();
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("Name Can No Be Null"), QStringLiteral("Name Can No Be Null"),
                                         QStringLiteral("Url Can Not Be Null")}));
  EXPECT_EQ(picker.calls, 0);

  // A file that yields no channels: its messages, and no copy.
  QTemporaryDir dir;
  const QString blank = dir.path() + QStringLiteral("/blank.txt");
  QFile f(blank);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("  \n\n");
  f.close();
  const QDir copies(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/m3ufiles"));
  // Counted beforehand, so any copy made for the blank file would show up in the count.
  const auto before = copies.entryList(QDir::Files).size();
  shown.clear();
  picker.next = blank;
  add->addFromFile();
  // Two messages appear, the reading check's "File Content Error" followed by "Get Channels
  // Faild", and the add page stays open.
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("File Content Error"), QStringLiteral("Get Channels Faild")}));
  EXPECT_EQ(copies.entryList(QDir::Files).size(), before);
  EXPECT_EQ(navigator->topPage(), add);

  // A good file: a copy, and the record points at it.
  const QString good = dir.path() + QStringLiteral("/good.m3u");
  QFile g(good);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write(kPlaylist);
  g.close();
  picker.next = good;
  add->addFromFile();
  // A good file closes the add page and returns to the list.
  EXPECT_EQ(navigator->topPage(), page);
  ASSERT_EQ(page->myChannelLists().size(), 1u);
  const MyChannelList &record = page->myChannelLists()[0];
  EXPECT_EQ(record.name, "Name");
  EXPECT_EQ(record.from, "file");
  // The record points at the new copy in m3ufiles, not at the picked file.
  EXPECT_TRUE(QString::fromStdString(record.url.value()).startsWith(copies.path() + u'/'));
  EXPECT_EQ(copies.entryList(QDir::Files).size(), before + 1);
}

// In both modes, a file from outside is copied into m3ufiles keeping its .m3u suffix. It is
// recorded under its base name without the extension as a file playlist, and then switched to.
TEST_F(PlaylistsPageTest, AnOpenedFileIsAddedUnderItsNameAndSwitchedTo) {
  for (const QString &mode : {QStringLiteral("home"), QStringLiteral("menu")}) {
    SCOPED_TRACE(mode.toStdString());
    store->remove(kMyLists);
    store->remove(kTvState);
    store->setInt(kChannelIndex, 4);
    const QStringList copiesBefore = savedCopies();
    int changed = 0;
    Subscription subscription =
        eventBus().subscribe<ChannelListsChangedEvent>([&](const ChannelListsChangedEvent &) { ++changed; });
    auto *page = new TvSettingPage(mode);
    navigator->push(page);
    // Asserted before openFile, so the file is handed over while the page has not yet started.
    ASSERT_FALSE(page->isStarted()) << "the file waits for the saved playlists";
    ASSERT_TRUE(openFile(page, outsideFile(QStringLiteral("Evening News.m3u"), kPlaylist)));

    QStringList copies = savedCopies();
    // removeOne drops the names present before, leaving only the copy this open created.
    for (const QString &before : copiesBefore) copies.removeOne(before);
    ASSERT_EQ(copies.size(), 1);
    const QString copy =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/m3ufiles/") + copies[0];
    EXPECT_TRUE(copy.endsWith(QStringLiteral(".m3u")));
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), kPlaylist);
    EXPECT_EQ(storedLists(), R"([{"name":"Evening News","url":")" + toUtf8(copy) + R"(","from":"file"}])");
    EXPECT_EQ(aesDecode(store->getString(kGroups).value_or("")), kPlaylistGroups);
    EXPECT_FALSE(store->contains(kChannelIndex));
    EXPECT_TRUE(shown.empty());
    if (mode == QStringLiteral("home")) {
      EXPECT_EQ(navigator->topPage()->objectName(), QStringLiteral("tvPlayer"));
      EXPECT_EQ(store->getInt(kTvState), 1);
      navigator->pop();
    } else {
      EXPECT_EQ(navigator->topPage(), bottom) << "back to the player, which reloads";
      EXPECT_EQ(changed, 1);
    }
  }
}

// Opening a file with the same bytes as a saved copy switches to that record. Nothing is appended,
// no second copy is made, and the groups come from those bytes.
TEST_F(PlaylistsPageTest, AFileSavedBeforeIsSwitchedToNotAddedAgain) {
  const QByteArray other = "Two,http://s/2\n";
  const std::string mine = toUtf8(savedCopy(kPlaylist));
  const std::string older = toUtf8(savedCopy(other));
  // A web playlist, then a file one, then one stored before records had "from" (a file too).
  const std::vector<MyChannelList> saved{{"Web", "http://s/1", "url"}, {"Mine", mine, "file"}, {"Older", older, ""}};
  // other has no group title, so its one channel lands in "Undefined Group". Its saved copy
  // belongs to the record with an empty from, which must still count as a file.
  struct Case {
    QByteArray bytes;
    std::string groups;
  } cases[] = {{kPlaylist, kPlaylistGroups},
               {other, R"([{"name":"Undefined Group","channels":[{"name":"Two","group":"Undefined Group",)"
                       R"("urls":"http://s/2"}]}])"}};
  for (const Case &c : cases) {
    storeLists(saved);
    store->remove(kGroups);
    const QStringList copiesBefore = savedCopies();
    TvSettingPage *page = openPage(QStringLiteral("menu"));
    // The page is in menu mode, so a successful open returns to bottom.
    EXPECT_TRUE(openFile(page, outsideFile(QStringLiteral("again.m3u"), c.bytes)));
    EXPECT_EQ(page->myChannelLists(), saved) << "nothing added";
    EXPECT_EQ(playback_state::readMyChannelLists(*store), saved);
    EXPECT_EQ(savedCopies(), copiesBefore) << "no second copy";
    EXPECT_EQ(aesDecode(store->getString(kGroups).value_or("")), c.groups);
    EXPECT_EQ(navigator->topPage(), bottom);
  }
}

// With fifty lists stored, a new file is refused with "Limit 50" and nothing changes. A file
// matching a saved copy is still switched to, since nothing needs adding.
TEST_F(PlaylistsPageTest, OpenedFilesKeepTheLimitOfFifty) {
  std::vector<MyChannelList> full(49, MyChannelList{"TV", "http://x", "url"});
  full.push_back({"Mine", toUtf8(savedCopy(kPlaylist)), "file"});
  storeLists(full);
  TvSettingPage *page = openPage(QStringLiteral("home"));
  EXPECT_FALSE(openFile(page, outsideFile(QStringLiteral("new.m3u"), "New,http://s/9\n")));
  EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("Limit 50")});
  EXPECT_EQ(navigator->topPage(), page);
  EXPECT_EQ(page->myChannelLists().size(), 50u);
  // A playlist already saved is still switched to.
  EXPECT_TRUE(openFile(page, outsideFile(QStringLiteral("same.m3u"), kPlaylist)));
  EXPECT_EQ(navigator->topPage()->objectName(), QStringLiteral("tvPlayer"));
  navigator->pop();
}

TEST_F(PlaylistsPageTest, BadOpenedFilesSayWhatTheAddPageSaysAndChangeNothing) {
  store->setString(kGroups, "kept");
  // One byte over 2 MiB, starting with a channel line, so only its size can be at fault.
  QByteArray tooBig(2 * 1024 * 1024 + 1, ' ');
  tooBig.replace(0, 11, "A,http://x\n");
  // Each case must fail with the same messages the add page shows for that file. It must leave the
  // lists, the groups, the saved copies and the page untouched. A missing file and bytes that are
  // not UTF-8 both show "Error".
  struct Case {
    QString name;
    std::optional<QByteArray> bytes;  // none: the file does not exist
    std::vector<QString> toasts;
  } cases[] = {
      {QStringLiteral("blank.txt"),
       "  \n\n",
       {QStringLiteral("File Content Error"), QStringLiteral("Get Channels Faild")}},
      {QStringLiteral("words.m3u"),
       "no channels here\n",
       {QStringLiteral("File Content Error"), QStringLiteral("Get Channels Faild")}},
      {QStringLiteral("groups.m3u"), "#EXTM3U\n#EXTINF:-1,No address\n", {QStringLiteral("Get Channels Faild")}},
      {QStringLiteral("empty.m3u"), "", {QStringLiteral("File Content Null")}},
      {QStringLiteral("list.pdf"), "A,http://x\n", {QStringLiteral("Only Support M3u Or Txt")}},
      {QStringLiteral("big.m3u"), tooBig, {QStringLiteral("File Size Too Large")}},
      {QStringLiteral("latin1.m3u"), "Caf\xE9,http://x\n", {QStringLiteral("Error")}},
      {QStringLiteral("missing.m3u"), std::nullopt, {QStringLiteral("Error")}},
  };
  TvSettingPage *page = openPage(QStringLiteral("home"));
  const QStringList copiesBefore = savedCopies();
  for (const Case &c : cases) {
    shown.clear();
    // With no bytes only a path is built, so the file does not exist.
    const QString path = c.bytes ? outsideFile(c.name, *c.bytes) : outside.filePath(c.name);
    EXPECT_FALSE(openFile(page, path)) << c.name.toStdString();
    EXPECT_EQ(shown, c.toasts) << c.name.toStdString();
    EXPECT_EQ(navigator->topPage(), page) << c.name.toStdString();
    EXPECT_TRUE(page->myChannelLists().empty());
    EXPECT_FALSE(store->contains(kMyLists));
    EXPECT_EQ(store->getString(kGroups), "kept");
    EXPECT_EQ(savedCopies(), copiesBefore);
  }
}

// With Chinese installed before the page opens, the labels, placeholders and button texts follow
// it. The add and edit pages both refuse an empty name with the Chinese message.
TEST_F(PlaylistsPageTest, PagesSpeakChinese) {
  AppLocalizations::install(std::make_shared<AppLocalizationsZh>());
  TvSettingPage *page = openPage(QStringLiteral("home"));
  EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("addLabel"))->text(), QStringLiteral("添加直播源"));
  page->openAddPage();
  auto *add = qobject_cast<ChannelListAddPage *>(navigator->topPage());
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->nameField()->placeholderText(), QStringLiteral("自定义，请输入"));
  EXPECT_EQ(add->urlField()->placeholderText(), QStringLiteral("请输入,m3u/txt"));
  EXPECT_EQ(add->findChild<QPushButton *>(QStringLiteral("doneButton"))->text(), QStringLiteral("确定"));
  EXPECT_EQ(add->findChild<QPushButton *>(QStringLiteral("addFromFileButton"))->text(),
            QStringLiteral("导入文件(m3u/txt)"));
  add->addFromUrl();
  EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("名称不能为空")});
  navigator->pop();
  // Pushed directly with a record. Clearing the name and saving must leave the edit page on top.
  auto *edit = new ChannelListEditPage({"Old", "u", "url"});
  navigator->push(edit);
  edit->nameField()->clear();
  EXPECT_EQ(edit->nameField()->placeholderText(), QStringLiteral("选填"));
  edit->save();
  EXPECT_EQ(shown.back(), QStringLiteral("名称不能为空"));
  EXPECT_EQ(navigator->topPage(), edit);
}

}  // namespace
}  // namespace kestrel
