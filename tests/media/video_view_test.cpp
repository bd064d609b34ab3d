#include "media/video_view.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <memory>
#include <thread>
#include <tuple>

#include "media/media_player.h"
#include "media/stream_user_agent.h"
#include "media/video_overlay_conditions.h"
#include "reports.h"
#include "stream_server.h"
#include "test_streams.h"

namespace kestrel::test {
namespace {

constexpr int kWaitMs = 30000;

bool isBlack(QRgb pixel) { return qRed(pixel) < 16 && qGreen(pixel) < 16 && qBlue(pixel) < 16; }
bool isBlue(QRgb pixel) { return qBlue(pixel) > 180 && qRed(pixel) < 60 && qGreen(pixel) < 60; }
bool isYellow(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) > 180 && qBlue(pixel) < 80; }
bool isRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 60 && qBlue(pixel) < 60; }
// Half-transparent white over red.
bool isPink(QRgb pixel) {
  return qRed(pixel) > 200 && qGreen(pixel) > 100 && qGreen(pixel) < 160 && qBlue(pixel) > 100 && qBlue(pixel) < 160;
}
// Half-transparent white over blue.
bool isPaleBlue(QRgb pixel) {
  return qRed(pixel) > 100 && qRed(pixel) < 160 && qGreen(pixel) > 100 && qGreen(pixel) < 160 && qBlue(pixel) > 200;
}

// The process's resident memory, in MiB.
double residentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}

// Waits without running the event loop: nothing queued for the UI thread happens meanwhile.
void sleepWithoutEvents(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A widget of half-transparent white that paints itself again on every turn of a timer, as a
// spinner does.
class Animated : public QWidget {
 public:
  explicit Animated(QWidget *parent) : QWidget(parent) {
    connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
    m_timer.start(5);
  }
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent *) override {
    ++paints;
    QPainter(this).fillRect(rect(), QColor(255, 255, 255, 128));
  }

 private:
  QTimer m_timer;
};

// Needs a real display with OpenGL: CTest runs these under xvfb-run, where Mesa renders in
// software. QOpenGLWidget cannot be shown on the offscreen platform.
class VideoViewTest : public ::testing::TestWithParam<VideoDrawing> {
 protected:
  void SetUp() override {
    if (!platformShowsVideo()) GTEST_SKIP() << "needs a display (run under xvfb-run -a)";
    const TestStreams &streams = testStreams();
    ASSERT_TRUE(streams.error.isEmpty()) << streams.error.toStdString();
    ASSERT_TRUE(server.start());
    server.serveFile(QStringLiteral("/red.ts"), streams.red, "video/mp2t");
    server.serveFile(QStringLiteral("/blue.ts"), streams.blue, "video/mp2t");
    player = std::make_unique<MediaPlayer>(MediaPlayer::AudioOutput::Discard);
    view = std::make_unique<VideoView>(player.get(), nullptr, GetParam());
    // A square view for 16:9 video: black bands above and below the picture.
    view->resize(400, 400);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }

  void open(const char *path) {
    player->open(server.url(QString::fromLatin1(path)),
                 {{QString::fromLatin1(userAgentHeader), QString::fromLatin1(streamUserAgent)}});
  }

  // Waits until the pixel at `x` % of the view's width and `y` % of its height (by default at 40 %
  // of the height, in the middle) satisfies `test`; the picture is then kept.
  bool waitForPicture(bool (*test)(QRgb), int x = 50, int y = 40) {
    return QTest::qWaitFor(
        [&] {
          picture = view->grabFramebuffer();
          return !picture.isNull() && test(picture.pixel(picture.width() * x / 100, picture.height() * y / 100));
        },
        kWaitMs);
  }

  StreamServer server;
  std::unique_ptr<MediaPlayer> player;
  std::unique_ptr<VideoView> view;
  QImage picture;
};

TEST_P(VideoViewTest, ShowsTheLastOpenedStreamFittedOnBlack) {
  QSignalSpy framesShown(view.get(), &VideoView::frameShown);
  picture = view->grabFramebuffer();
  ASSERT_FALSE(picture.isNull());
  EXPECT_TRUE(isBlack(picture.pixel(200, 200))) << "nothing is shown before a video has a size";
  EXPECT_TRUE(framesShown.isEmpty());

  open("/red.ts");
  open("/blue.ts");
  ASSERT_TRUE(waitForPicture(isBlue));
  // The size comes from mpv's property events, which may reach the UI thread after the first frame.
  EXPECT_TRUE(QTest::qWaitFor([&] { return player->videoSize() == QSize(160, 90); }, kWaitMs))
      << player->videoSize().width();
  EXPECT_EQ(player->propertyText("vo"), QStringLiteral("libmpv"));
  EXPECT_EQ(player->propertyText("hwdec"), QStringLiteral("auto-safe"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !framesShown.isEmpty(); }, 5000)) << "video frames reach the screen";

  // 160 × 90 fitted into 400 × 400 (device pixels may be more): full width, 225 of 400 high, centred,
  // blue half above the yellow one.
  const int w = picture.width();
  const int h = picture.height();
  EXPECT_TRUE(isBlue(picture.pixel(w / 100, h * 45 / 100)));
  EXPECT_TRUE(isBlue(picture.pixel(w - 1 - w / 100, h * 45 / 100)));
  EXPECT_TRUE(isBlue(picture.pixel(w / 2, h * 30 / 100)));
  EXPECT_TRUE(isYellow(picture.pixel(w / 2, h * 55 / 100)));
  EXPECT_TRUE(isYellow(picture.pixel(w / 2, h * 70 / 100)));
  for (const QPoint band :
       {QPoint(w / 2, h * 5 / 100), QPoint(w / 2, h * 95 / 100), QPoint(w / 100, h / 100), QPoint(w - 1, h - 1)})
    EXPECT_TRUE(isBlack(picture.pixel(band))) << band.x() << "," << band.y();

  // The player goes first: the view lets go of its render context, then mpv is released.
  player->dispose();
  EXPECT_TRUE(player->isDisposed());
  picture = view->grabFramebuffer();
  EXPECT_TRUE(isBlack(picture.pixel(w / 2, h * 40 / 100)));
  view.reset();
}

TEST_P(VideoViewTest, CanGoAwayWhileThePlayerPlaysOn) {
  Reports reports(*player);
  open("/red.ts");
  ASSERT_TRUE(waitForPicture(isRed));

  view.reset();  // mpv goes on without video
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->propertyText("vo"), QStringLiteral("null"));
  EXPECT_EQ(player->propertyText("vid"), QStringLiteral("no"));

  // A new view attaches to the same player and shows the next stream.
  view = std::make_unique<VideoView>(player.get(), nullptr, GetParam());
  view->resize(400, 400);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  open("/blue.ts");
  EXPECT_TRUE(waitForPicture(isBlue));
  EXPECT_EQ(reports.errors, QStringList());
  player->dispose();
}

// What draws the picture can lose its surface while mpv's frames keep coming. The own window: its
// native window goes before the window object does (its container destroys it first); the render
// thread stops drawing on it and takes the frames unseen, and the view can still go. In the app's
// window: the view moves to another window, and keeps its GL context and its picture.
TEST_P(VideoViewTest, TheStreamPlaysOnWhenTheDrawingSurfaceGoes) {
  Reports reports(*player);
  open("/red.ts");
  ASSERT_TRUE(waitForPicture(isRed));
  const int droppedBefore = player->propertyText("frame-drop-count").toInt();
  QWidget otherWindow;
  if (GetParam() == VideoDrawing::OwnWindow) {
    QWindow *window = nullptr;
    for (QWindow *w : QGuiApplication::allWindows())
      if (w->objectName() == QStringLiteral("videoWindow")) window = w;
    ASSERT_NE(window, nullptr);
    window->destroy();
  } else {
    prepareWindowForVideoOverlays(otherWindow, GetParam());
    otherWindow.resize(400, 400);
    view->setParent(&otherWindow);
    view->setGeometry(0, 0, 400, 400);
    view->show();
    otherWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&otherWindow));
  }
  const double from = player->propertyText("time-pos").toDouble();
  EXPECT_TRUE(QTest::qWaitFor([&] { return player->propertyText("time-pos").toDouble() > from + 1.5; }, kWaitMs))
      << "playback stalled at " << from;
  EXPECT_TRUE(player->isPlaying());
  if (GetParam() == VideoDrawing::OwnWindow) {
    // 1.5 s is about 37 frames at 25 per second; when no one takes them, mpv drops nearly all.
    EXPECT_LT(player->propertyText("frame-drop-count").toInt() - droppedBefore, 18) << "mpv's frames are taken unseen";
  } else {
    EXPECT_TRUE(view->isAttached());
    EXPECT_TRUE(waitForPicture(isRed)) << "the picture in the other window";
    EXPECT_EQ(player->propertyText("vo"), QStringLiteral("libmpv"));
  }
  view.reset();
  EXPECT_EQ(reports.errors, QStringList());
  player->dispose();
}

// A stream opened before the view attaches waits for it once open, before its tracks are chosen,
// and then plays with its picture. The own window attaches from the event loop once made, without
// being shown; drawn in the app's window, the view attaches when first shown.
TEST_P(VideoViewTest, AStreamOpenedBeforeTheViewAttachesWaitsForIt) {
  view.reset();
  view = std::make_unique<VideoView>(player.get(), nullptr, GetParam());
  Reports reports(*player);
  open("/blue.ts");
  sleepWithoutEvents(1500);
  EXPECT_FALSE(view->isAttached());
  EXPECT_EQ(player->propertyText("time-pos"), QString()) << "the stream went on without its video";

  if (GetParam() == VideoDrawing::OwnWindow) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->isAttached(); }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->videoSize() == QSize(160, 90); }, kWaitMs))
        << "the video is decoded while the window is not shown";
  } else {
    QTest::qWait(1500);
    EXPECT_FALSE(view->isAttached());
    EXPECT_EQ(player->propertyText("time-pos"), QString()) << "the stream went on without its video";
  }
  view->resize(400, 400);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  EXPECT_TRUE(view->isAttached());
  EXPECT_TRUE(waitForPicture(isBlue));
  EXPECT_EQ(reports.errors, QStringList());
  player->dispose();
}

// A view that goes before it attaches lets the stream that waited for it play on, without video.
TEST_P(VideoViewTest, AStreamWaitingForAViewThatGoesPlaysOnWithoutIt) {
  view.reset();
  view = std::make_unique<VideoView>(player.get(), nullptr, GetParam());
  open("/blue.ts");
  sleepWithoutEvents(1000);
  view.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return player->propertyText("time-pos").toDouble() > 0.5; }, kWaitMs));
  EXPECT_EQ(player->propertyText("vid"), QStringLiteral("no"));
  player->dispose();
}

// A zap keeps the old channel's last picture until the new channel's first: never black between
// them, and never the old picture again once the new one showed.
TEST_P(VideoViewTest, AZapShowsTheOldPictureUntilTheNewOne) {
  for (const auto &[from, to, isFrom, isTo] :
       {std::tuple("/red.ts", "/blue.ts", &isRed, &isBlue), std::tuple("/blue.ts", "/red.ts", &isBlue, &isRed)}) {
    open(from);
    ASSERT_TRUE(waitForPicture(isFrom)) << from;
    QTest::qWait(500);
    open(to);
    QStringList seen;
    bool arrived = false;
    QElapsedTimer clock;
    clock.start();
    // Sampled as the view draws it, until half a second after the new picture first showed.
    while (clock.elapsed() < kWaitMs) {
      picture = view->grabFramebuffer();
      const QRgb pixel = picture.pixel(picture.width() / 2, picture.height() * 40 / 100);
      const bool old = isFrom(pixel);
      const bool fresh = isTo(pixel);
      if (!old && !fresh) seen << QStringLiteral("#%1").arg(pixel & 0xFFFFFF, 6, 16, QLatin1Char('0'));
      if (old && arrived) seen << QStringLiteral("the old picture again");
      if (fresh && !arrived) {
        arrived = true;
        clock.restart();
      }
      if (arrived && clock.elapsed() > 500) break;
      QTest::qWait(2);
    }
    EXPECT_TRUE(arrived) << to;
    EXPECT_EQ(seen, QStringList()) << from << " to " << to;
  }
  player->dispose();
}

// While a page covers the player nothing of what is painted over the video is kept, however long
// the page animates; the picture over the video is taken again, as it is now, when the player
// shows.
TEST_P(VideoViewTest, APageOverThePlayerMayAnimateWithoutMemoryGrowing) {
  view.reset();
  QWidget window;
  prepareWindowForVideoOverlays(window, GetParam());
  window.resize(400, 400);
  auto *pages = new QStackedWidget(&window);
  pages->setGeometry(0, 0, 400, 400);
  auto *playerPage = new QWidget;
  pages->addWidget(playerPage);
  view = std::make_unique<VideoView>(player.get(), playerPage, GetParam());
  view->setGeometry(0, 0, 400, 400);
  QWidget over(playerPage);
  over.setAutoFillBackground(true);
  QPalette palette = over.palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 255, 128));
  over.setPalette(palette);
  over.setGeometry(40, 120, 120, 60);  // on the picture, which spans 88 to 312
  auto *coveringPage = new QWidget;
  pages->addWidget(coveringPage);
  auto *spinner = new Animated(coveringPage);
  spinner->setGeometry(0, 0, 400, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  open("/red.ts");
  ASSERT_TRUE(waitForPicture(isPink, 25, 37)) << "the widget over the video";

  pages->setCurrentWidget(coveringPage);
  over.move(240, 120);  // while covered
  QTest::qWait(3000);   // past the first growth of the caches
  const double before = residentMiB();
  QTest::qWait(30000);
  const double after = residentMiB();
  EXPECT_GT(spinner->paints, 300) << "the page animated";
  EXPECT_LT(after - before, 48.0) << before << " MiB, then " << after << " MiB";
  EXPECT_TRUE(player->propertyText("time-pos").toDouble() > 30) << "playback went on";

  pages->setCurrentWidget(playerPage);
  EXPECT_TRUE(waitForPicture(isPink, 75, 37)) << "the widget where it was moved while covered";
  // Waited for like the new place: on a busy machine the two may reach the screen in different
  // passes. A widget left behind at the old place fails here all the same.
  EXPECT_TRUE(waitForPicture(isRed, 25, 37)) << "and no longer where it was";
  EXPECT_TRUE(isPink(picture.pixel(picture.width() * 75 / 100, picture.height() * 37 / 100)));
  player->dispose();
  view.reset();
}

// While the window is hidden nothing is drawn, but the frames mpv offers are still taken: mpv's
// video output waits for each one, and playback would stall until the window shows again.
TEST_P(VideoViewTest, PlaybackGoesOnWhileTheWindowIsHidden) {
  open("/red.ts");
  ASSERT_TRUE(waitForPicture(isRed));
  const double before = player->propertyText("time-pos").toDouble();
  view->hide();
  QTest::qWait(5000);
  const double hidden = player->propertyText("time-pos").toDouble();
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  EXPECT_GT(hidden - before, 3.0) << "the position moved on while hidden";
  EXPECT_TRUE(QTest::qWaitFor([&] { return player->propertyText("time-pos").toDouble() > hidden + 0.5; }, kWaitMs));
  EXPECT_TRUE(waitForPicture(isRed)) << "the picture is back";
}

// Widgets over the view, in a translucent window as the application's, are seen over the video
// with their transparency, and go away from it with them.
TEST_P(VideoViewTest, ShowsTheWidgetsOverItBlendedOntoThePicture) {
  view.reset();
  QWidget window;
  prepareWindowForVideoOverlays(window, GetParam());
  window.resize(400, 400);
  view = std::make_unique<VideoView>(player.get(), &window, GetParam());
  view->setGeometry(0, 0, 400, 400);
  QWidget over(&window);
  over.setAutoFillBackground(true);
  QPalette palette = over.palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 255, 128));
  over.setPalette(palette);
  over.setGeometry(40, 120, 120, 60);  // on the blue half of the picture, which spans 88 to 312
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(videoOverlayProblem(window, GetParam()), QString());
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isAttached(); }, kWaitMs));

  open("/blue.ts");
  ASSERT_TRUE(waitForPicture(isPaleBlue, 25, 37)) << "the widget over the video";
  EXPECT_TRUE(isBlue(picture.pixel(picture.width() * 75 / 100, picture.height() * 37 / 100)));
  EXPECT_TRUE(isBlue(picture.pixel(picture.width() * 25 / 100, picture.height() * 25 / 100)));

  over.move(240, 120);
  ASSERT_TRUE(waitForPicture(isPaleBlue, 75, 37)) << "moved";
  EXPECT_TRUE(isBlue(picture.pixel(picture.width() * 25 / 100, picture.height() * 37 / 100)));

  over.hide();
  EXPECT_TRUE(waitForPicture(isBlue, 75, 37)) << "hidden";
  player->dispose();
  view.reset();
}

// What each way needs of the app's window is told, and the usual fault named: the window made
// before it was set up.
TEST_P(VideoViewTest, TheWindowsSetUpForTheOverlaysIsChecked) {
  QWidget prepared;
  prepareWindowForVideoOverlays(prepared, GetParam());
  prepared.winId();
  EXPECT_EQ(videoOverlayProblem(prepared, GetParam()), QString());

  QWidget opaque;
  opaque.winId();
  if (GetParam() == VideoDrawing::InAppWindow) {
    EXPECT_EQ(videoOverlayProblem(opaque, GetParam()),
              QStringLiteral("The widgets over the video cannot be shown: the window was not made as an OpenGL window."));
    return;
  }
  EXPECT_EQ(videoOverlayProblem(opaque, GetParam()),
            QStringLiteral("The widgets over the video cannot be shown: the window is not translucent."));
  QWidget late;
  late.winId();
  prepareWindowForVideoOverlays(late, GetParam());
  EXPECT_EQ(videoOverlayProblem(late, GetParam()), QStringLiteral("The widgets over the video cannot be shown: the window was "
                                                                 "made without alpha (made before it was set translucent)."));
}

// Linux draws in a window of its own, Windows in the app's window; the second way is tried on
// Linux too. Under Wine a GL child window shows nothing, so the own window is not tried there.
#ifdef Q_OS_WIN
const auto kDrawings = ::testing::Values(VideoDrawing::InAppWindow);
#else
const auto kDrawings = ::testing::Values(VideoDrawing::OwnWindow, VideoDrawing::InAppWindow);
#endif

std::string drawingName(const ::testing::TestParamInfo<VideoDrawing> &drawing) {
  return drawing.param == VideoDrawing::OwnWindow ? "OwnWindow" : "InAppWindow";
}

INSTANTIATE_TEST_SUITE_P(Drawing, VideoViewTest, kDrawings, drawingName);

}  // namespace
}  // namespace kestrel::test
