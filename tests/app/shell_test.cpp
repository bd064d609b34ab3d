/*
 * Tests the shell's shared pieces one at a time and then the whole MyApp window: screen scaling,
 * deferred event delivery, the page and overlay stacks, timed toasts, the loading indicator and
 * animated list scrolling. The MyApp tests check how the home screen follows the stored TV state
 * and a playlist file given at start. Many checks wait on the event loop with waitUntil or
 * QTest::qWait. Delivery, fades, deferred deletion and store reads happen on later turns, not
 * inside the calls that start them. The MyApp tests read and write the preference store opened
 * through openSharedPreferences.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "atv/tv_player.h"
#include "atv/tv_setting_page.h"
#include "common/design_scaler.h"
#include "common/loading_indicator.h"
#include "common/navigator.h"
#include "common/toast_host.h"
#include "controls/ensure_visible.h"
#include "global.h"
#include "my_app.h"
#include "preferences/shared_preferences.h"
#include "setting/setting_cell.h"
#include "setting/settings_page.h"
#include "store/channel_store.h"
#include "store/pref_keys.h"
#include "support.h"
#include "tool/event_bus.h"
#include "tool/request.h"
#include "tool/toast.h"

namespace kestrel {
namespace {

using testing::waitUntil;

TEST(DesignScaler, CanvasFollowsTheWindowAspect) {
  struct Case {
    double w, h;
    double canvasW, canvasH;
    double widthFactor, heightFactor;
  } cases[] = {
      {1280, 764, 640, 360, 2.0, 764.0 / 360},
      {1920, 1080, 640, 360, 3.0, 3.0},
      {2560, 1080, 2560.0 / 1080 * 300, 300, 1080.0 / 300, 3.6},
      {1000, 600, 640, 360, 1000.0 / 640, 700.0 / 360},  // lower than 700: scaled as if 700 high
      {1280, 720, 640, 360, 2.0, 2.0},
  };
  // In these cases a window up to 16:9 gets a 640 by 360 canvas with separate factors: 1280x764
  // gives w(1)=2 and h(1)=764/360≈2.12. A wider window, such as 2560x1080, gets a canvas 300 high
  // and as wide as the window's aspect, 2560/1080*300, so both factors are 1080/300=3.6. A window
  // 600 high is scaled as if 700 high, so h(1)=700/360. sp always takes the smaller of the two
  // factors.
  for (const Case &c : cases) {
    DesignScaler scaler;
    scaler.setWindowSize(c.w, c.h);
    EXPECT_NEAR(scaler.designSize().width(), c.canvasW, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(scaler.designSize().height(), c.canvasH, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(scaler.w(1), c.widthFactor, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(scaler.h(1), c.heightFactor, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(scaler.sp(1), std::min(c.widthFactor, c.heightFactor), 1e-9) << c.w << "x" << c.h;
  }
  DesignScaler scaler;
  scaler.setWindowSize(2560, 1080);
  // 2560/1080*300 is about 711.11, checked here as a readable number within 0.05.
  EXPECT_NEAR(scaler.designSize().width(), 711.1, 0.05);
}

TEST(DesignScaler, TheRootsScalerIsCurrentEvenWhenSizesWereAskedBeforeIt) {
  // Before any scaler has been given a window size, current() answers with a width factor of 2.
  const double before = DesignScaler::current().w(1);  // no root yet: the stand-in answers
  EXPECT_NEAR(before, 2.0, 1e-9);
  DesignScaler root;
  // Giving this scaler a window size makes it the current one, even though current() was already
  // called above.
  root.setWindowSize(2560, 1080);
  EXPECT_EQ(&DesignScaler::current(), &root);
}

// publish only queues the event: handlers run when the event loop processes events, in publication
// order across event types.
TEST(EventBus, DeliversAfterThePublisherReturnsInPublicationOrder) {
  std::vector<QString> seen;
  Subscription lists = eventBus().subscribe<ChannelListsChangedEvent>(
      [&](const ChannelListsChangedEvent &) { seen.push_back(QStringLiteral("lists")); });
  Subscription channels = eventBus().subscribe<ChangChannelEvent>([&](const ChangChannelEvent &e) {
    seen.push_back(QStringLiteral("channel %1/%2").arg(e.menuIndex).arg(e.channelIndex));
  });
  // The expected text channel 2/3 shows that the first aggregate field of ChangChannelEvent{3, 2}
  // is channelIndex and the second is menuIndex.
  eventBus().publish(ChangChannelEvent{3, 2});
  eventBus().publish(ChannelListsChangedEvent{});
  eventBus().publish(ChangChannelEvent{0, 1});
  EXPECT_TRUE(seen.empty()) << "handlers must not run inside publish";
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("channel 2/3"), QStringLiteral("lists"),
                                        QStringLiteral("channel 1/0")}));
}

// Subscriptions are checked when an event is delivered, not when it is published. A Subscription
// destroyed at the end of its scope, or cancelled before processEvents, gets nothing, and one made
// after publish but before delivery misses that event. Only the last publish reaches late, raising
// received to 1.
TEST(EventBus, CancelledOrLateSubscribersReceiveNothing) {
  int received = 0;
  eventBus().publish(ChannelListsChangedEvent{});  // nobody listens: lost
  {
    Subscription gone =
        eventBus().subscribe<ChannelListsChangedEvent>([&](const ChannelListsChangedEvent &) { ++received; });
  }
  Subscription cancelled =
      eventBus().subscribe<ChannelListsChangedEvent>([&](const ChannelListsChangedEvent &) { ++received; });
  eventBus().publish(ChannelListsChangedEvent{});
  cancelled.cancel();  // before delivery
  Subscription late =
      eventBus().subscribe<ChannelListsChangedEvent>([&](const ChannelListsChangedEvent &) { ++received; });
  QCoreApplication::processEvents();
  EXPECT_EQ(received, 0);
  eventBus().publish(ChannelListsChangedEvent{});
  QCoreApplication::processEvents();
  EXPECT_EQ(received, 1);
}

// push takes an optional callback that receives the value given to pop. Popped and replaced pages
// are deleted later, so the QPointer becomes null only after DeferredDelete events are sent.
TEST(Navigator, PagesHandBackResultsAndAreReleased) {
  Navigator navigator;
  navigator.resize(640, 360);
  auto *home = new QWidget;
  navigator.push(home);
  QPointer<QWidget> pushed = new QWidget;
  QVariant result;
  navigator.push(pushed, [&](const QVariant &r) { result = r; });
  EXPECT_EQ(navigator.topPage(), pushed.data());
  navigator.popPage(home, 1);  // not on top: nothing happens
  EXPECT_EQ(navigator.depth(), 2);
  navigator.pop(QStringLiteral("done"));
  EXPECT_EQ(result, QVariant(QStringLiteral("done")));
  EXPECT_EQ(navigator.topPage(), home);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(pushed.isNull());
  navigator.pop();  // the last page stays
  EXPECT_EQ(navigator.depth(), 1);

  QPointer<QWidget> replaced = home;
  // replace swaps the only page for a new one, keeping the depth at 1 and deleting the old page
  // later.
  navigator.replace(new QWidget);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(replaced.isNull());
  EXPECT_EQ(navigator.depth(), 1);
}

TEST(Navigator, OverlaysCloseOnABarrierClickWhenDismissible) {
  Navigator navigator;
  navigator.resize(640, 360);
  navigator.push(new QWidget);
  navigator.show();
  auto *content = new QLabel(QStringLiteral("dialog"));
  content->setFixedSize(100, 50);
  int closed = 0;
  // showOverlay returns the barrier that holds the content; the callback runs when the overlay
  // closes.
  QWidget *barrier = navigator.showOverlay(content, {}, [&](const QVariant &) { ++closed; });
  // The 640x360 navigator centres the 100x50 content at ((640-100)/2, (360-50)/2) = (270, 155).
  EXPECT_EQ(content->geometry(), QRect(270, 155, 100, 50));  // centred
  QTest::mouseClick(content, Qt::LeftButton);
  EXPECT_EQ(closed, 0);
  // A click at (5, 5) on the barrier misses the centred content, so the overlay closes and its
  // callback runs once.
  QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(navigator.overlayCount(), 0);

  auto *sticky = new QLabel;
  Navigator::OverlayOptions options;
  options.barrierDismissible = false;
  // With barrierDismissible off, a barrier click leaves the overlay open; only closeOverlay with
  // the content widget removes it.
  QWidget *stickyBarrier = navigator.showOverlay(sticky, options);
  QTest::mouseClick(stickyBarrier, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(navigator.overlayCount(), 1);
  navigator.closeOverlay(sticky);
  EXPECT_EQ(navigator.overlayCount(), 0);
}

// An overlay belongs to the page it was shown over: a page pushed on top covers it and takes the
// focus; back on its page it shows again with the focus; Escape closes it; it leaves with its page.
TEST(Navigator, OverlaysBelongToTheirPage) {
  QWidget window;
  auto *navigator = new Navigator(&window);
  navigator->resize(640, 360);
  auto *list = new QPushButton(QStringLiteral("row"));
  navigator->push(list);
  window.show();
  window.activateWindow();
  // The focus checks below need an active window, so the test waits for activation before showing
  // the overlay.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto *dialog = new QPushButton(QStringLiteral("Rename"));
  int closed = 0;
  QWidget *barrier = navigator->showOverlay(dialog, {}, [&](const QVariant &) { ++closed; });
  EXPECT_TRUE(dialog->hasFocus());

  auto *field = new QLineEdit;
  auto *page = new QWidget;
  (new QVBoxLayout(page))->addWidget(field);
  // The focus proxy lets the pushed page pass the focus it receives to its line edit.
  page->setFocusProxy(field);
  navigator->push(page);
  EXPECT_FALSE(barrier->isVisible()) << "covered by the page on top";
  EXPECT_TRUE(field->hasFocus()) << "the page on top takes the focus";

  navigator->pop();
  EXPECT_TRUE(barrier->isVisible());
  EXPECT_TRUE(dialog->hasFocus()) << "back on its page, the overlay has the focus again";
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(navigator->overlayCount(), 0);
  // Closing the overlay returns the focus to the page beneath it.
  EXPECT_TRUE(list->hasFocus());

  navigator->showOverlay(new QPushButton(QStringLiteral("again")), {});
  navigator->replace(new QWidget);
  EXPECT_EQ(navigator->overlayCount(), 0) << "gone with its page";
}

TEST(Navigator, AFadingOverlayAppearsAndGoesGradually) {
  Navigator navigator;
  navigator.resize(640, 360);
  navigator.push(new QWidget);
  navigator.show();
  auto *content = new QLabel(QStringLiteral("menu"));
  Navigator::OverlayOptions options;
  // fadeMs animates the barrier's opacity through a QGraphicsOpacityEffect, which is removed once
  // the overlay is fully shown.
  options.fadeMs = 200;
  QPointer<QWidget> barrier = navigator.showOverlay(content, options);
  auto *effect = qobject_cast<QGraphicsOpacityEffect *>(barrier->graphicsEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_LT(effect->opacity(), 1.0);
  EXPECT_TRUE(waitUntil([&] { return barrier->graphicsEffect() == nullptr; }, 5000)) << "fully shown, effect gone";

  // After closeOverlay the overlay count drops at once. The barrier stays visible and transparent
  // to the mouse while it fades, then deletes itself, which is when the QPointer becomes null.
  navigator.closeOverlay(content);
  EXPECT_EQ(navigator.overlayCount(), 0);
  ASSERT_FALSE(barrier.isNull()) << "still fading out";
  EXPECT_TRUE(barrier->isVisible());
  EXPECT_TRUE(barrier->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(waitUntil([&] { return barrier.isNull(); }, 5000));
}

class ToastHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root.resize(1280, 764);
    root.show();
    // Every text emitted by shown is recorded, so the tests can check which messages actually
    // appeared and in what order. showToast reaches this host without being passed it.
    QObject::connect(&host, &ToastHost::shown, [this](const QString &m) { shown << m; });
  }

  QWidget root;
  ToastHost host{&root};
  QStringList shown;  // as they appeared
};

TEST_F(ToastHostTest, ShowsAMessageForItsTimeThenFades) {
  showToast(QStringLiteral("Network Error"));
  EXPECT_EQ(host.message(), QStringLiteral("Network Error"));
  // Letting one turn of the event loop pass makes the next toast replace the showing one instead
  // of waiting behind it.
  QCoreApplication::processEvents();
  showToast(QStringLiteral("error"));  // a later turn: replaces the one showing
  EXPECT_EQ(host.message(), QStringLiteral("error"));
  // After 1000 ms the toast is still showing; it fades out only later.
  QTest::qWait(1000);
  EXPECT_TRUE(host.isShowing());
  EXPECT_TRUE(waitUntil([&] { return !host.isShowing(); }, 5000));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("Network Error"), QStringLiteral("error")}));
}

// Messages given in one turn (a file that is no playlist, then no channels in it) are each seen.
TEST_F(ToastHostTest, MessagesGivenTogetherAreShownOneAfterTheOther) {
  showToast(QStringLiteral("File Content Error"));
  // Both toasts are given in the same turn, so the second waits until the first has had its full
  // time.
  showToast(QStringLiteral("Get Channels Faild"));
  EXPECT_EQ(host.message(), QStringLiteral("File Content Error"));
  QTest::qWait(1000);
  EXPECT_EQ(host.message(), QStringLiteral("File Content Error")) << "not replaced";
  ASSERT_TRUE(waitUntil([&] { return host.message() == QStringLiteral("Get Channels Faild"); }, 5000));
  EXPECT_TRUE(waitUntil([&] { return !host.isShowing(); }, 5000));
  EXPECT_EQ(shown, (QStringList{QStringLiteral("File Content Error"), QStringLiteral("Get Channels Faild")}));
}

TEST(LoadingIndicator, SpinsWithoutBlockingInput) {
  QWidget root;
  root.resize(400, 300);
  auto *button = new QToolButton(&root);
  button->setGeometry(180, 130, 40, 40);
  LoadingIndicator indicator(&root);
  root.show();
  LoadingIndicator::showLoading();
  EXPECT_TRUE(LoadingIndicator::isLoading());
  QSignalSpy clicked(button, &QToolButton::clicked);
  // The click goes to whatever widget lies under (200, 150), which falls inside the button's
  // 180..220 by 130..170 area. One clicked signal shows that the indicator covering the root lets
  // the click through.
  QTest::mouseClick(QApplication::widgetAt(root.mapToGlobal(QPoint(200, 150))), Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
  LoadingIndicator::dismiss();
  EXPECT_FALSE(LoadingIndicator::isLoading());
}

TEST(EnsureVisible, CentresTheFocusedRowOfAScrollingList) {
  QScrollArea area;
  area.resize(200, 300);
  auto *list = new QWidget;
  auto *rows = new QVBoxLayout(list);
  rows->setSpacing(0);
  rows->setContentsMargins(0, 0, 0, 0);
  std::vector<QWidget *> row;
  for (int i = 0; i < 40; ++i) {
    auto *r = new QLabel(QString::number(i));
    r->setFixedHeight(30);
    r->setFocusPolicy(Qt::StrongFocus);
    rows->addWidget(r);
    // forRow makes the area scroll when the row gains focus.
    EnsureVisible::forRow(r);
    row.push_back(r);
  }
  area.setWidget(list);
  area.setWidgetResizable(true);
  area.setFrameShape(QFrame::NoFrame);  // the viewport is the whole 300 pixels
  area.show();
  // setActiveWindow lets setFocus give real focus, which is what starts the scroll.
  QApplication::setActiveWindow(&area);
  row[0]->setFocus();
  QTest::qWait(EnsureVisible::kDurationMs + 100);
  EXPECT_EQ(area.verticalScrollBar()->value(), 0);  // the first row at the top: no movement

  row[20]->setFocus();
  EXPECT_EQ(area.verticalScrollBar()->value(), 0) << "the scroll is animated, not a jump";
  // With 30-pixel rows in a 300-pixel viewport, row 20 is centred at 20*30-(300-30)/2 = 600-135 =
  // 465. For row 0 the same sum is negative, so the bar stayed at 0.
  EXPECT_TRUE(waitUntil([&] { return area.verticalScrollBar()->value() == 20 * 30 - (300 - 30) / 2; }, 2000));
}

class MyAppTest : public ::testing::Test {
 protected:
  // openSharedPreferences answers through a callback; store() runs the event loop until the store
  // arrives, and returns null if waitUntil gives up first.
  static std::shared_ptr<PreferenceStore> store() {
    std::shared_ptr<PreferenceStore> opened;
    openSharedPreferences([&](std::shared_ptr<PreferenceStore> s) { opened = std::move(s); });
    waitUntil([&] { return opened != nullptr; });
    return opened;
  }
};

TEST_F(MyAppTest, HomeScreenFollowsTheStoredTvState) {
  const std::string key = "37b99fd4ed2a7234b8a4793d8f99f2d8";  // md5("cachedTvState")
  // The assertion ties this literal key to what pref_keys::key produces.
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
    // MyApp starts without a navigator and builds it only after the asynchronous store read, the
    // point that isLoaded reports.
    MyApp app;
    app.resize(1280, 764);
    EXPECT_FALSE(app.isLoaded());
    EXPECT_EQ(app.navigator(), nullptr) << "an empty box until the store is read";
    ASSERT_TRUE(waitUntil([&] { return app.isLoaded(); }));
    ASSERT_NE(app.navigator()->topPage(), nullptr);
    EXPECT_EQ(app.navigator()->topPage()->objectName().toStdString(), c.home);
    if (auto *page = qobject_cast<TvSettingPage *>(app.navigator()->topPage())) {
      // The setting page records that it was opened as the home screen.
      EXPECT_EQ(page->openedFrom(), QStringLiteral("home"));
    }
  }
  EXPECT_TRUE(waitUntil([] { return Global::pref != nullptr; }));
  EXPECT_TRUE(Global::deviceMainInfo.has_value());
  // The service client speaks with the root's device text and language.
  EXPECT_EQ(ServiceConfig::current().deviceMainInfo(), Global::deviceMainInfo);
  const std::string countryCode = Global::countryCode;
  // The service client's language follows Global::countryCode: only the exact uppercase CN gives
  // zh-CN, while lowercase cn and an empty code fall back to en-US.
  for (const auto &[code, language] : {std::pair{"CN", "zh-CN"}, {"", "en-US"}, {"cn", "en-US"}, {"US", "en-US"}}) {
    Global::countryCode = code;
    EXPECT_EQ(ServiceConfig::current().language(), QString::fromLatin1(language)) << code;
  }
  // The original country code is put back so that later tests see it unchanged.
  Global::countryCode = countryCode;
}

// A playlist file given at start is added and played whichever screen is the home screen; one
// that cannot be added leaves the home screen and the groups in use as they were.
TEST_F(MyAppTest, APlaylistFileGivenAtStartPlaysOnTheHomeScreensPlayer) {
  using namespace testing::stored;
  // These groups are in use before start, so a file that fails can be seen to leave the player on
  // channel Before.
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
    // Each case clears the saved playlists and the channel position and writes the old groups, so
    // every case starts from the same store.
    for (const std::string &key : {kMyLists, kMenuIndex, kChannelIndex}) s->remove(key);
    channel_store::storeGroupsInUse(*s, oldGroups);
    if (c.tvState)
      s->setInt(kTvState, *c.tvState);
    else
      s->remove(kTvState);
    // The second argument is the playlist file given at start.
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
    // A depth of 1 shows that the file does not push a player over the home screen.
    EXPECT_EQ(app.navigator()->depth(), 1);
    if (auto *player = qobject_cast<TvPlayer *>(app.navigator()->topPage())) {
      EXPECT_EQ(player->currentChannel().name, c.playing);
    }
    const std::vector<MyChannelList> saved = channel_store::readMyChannelLists(*s);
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
  // Resizing updates Global::windowWidth and the current scaler, whose canvas width becomes
  // 2560/1080*300. The navigator stretches over the window, and the home page object stays the
  // same.
  app.resize(2560, 1080);
  QCoreApplication::processEvents();
  EXPECT_EQ(Global::windowWidth, 2560);
  EXPECT_NEAR(DesignScaler::current().designSize().width(), 2560.0 / 1080 * 300, 1e-9);
  EXPECT_EQ(app.navigator()->topPage(), home);
  EXPECT_EQ(app.navigator()->geometry(), QRect(0, 0, 2560, 1080));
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
  // Inside MyApp, Qt::Key_Select on the focused about cell opens the dialog, as Space does on the
  // page alone.
  QTest::keyClick(about, Qt::Key_Select);
  EXPECT_EQ(app.navigator()->overlayCount(), 1) << "Select opened the about dialog";
}

}  // namespace
}  // namespace kestrel
