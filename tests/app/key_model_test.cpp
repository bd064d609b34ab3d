/*
 * Tests KeyModel, which reclassifies raw key events as press, repeat, release or dropped, so that
 * a held key looks the same whatever the window system sends. The generators reproduce three ways
 * a held key arrives: X11 release/press pairs marked as repeats, marked repeated presses, and
 * unmarked repeated presses. The model is first checked alone. It is then installed as an
 * application event filter in front of a window with a long-press row, a dialog button and an
 * area, which count presses and releases.
 */
#include "platform/key_model.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "controls/focus_keyboard_listener.h"

namespace kestrel {
namespace {

constexpr auto P = QEvent::KeyPress;
constexpr auto R = QEvent::KeyRelease;
using Kind = KeyModel::Kind;

// One key event as the window system delivers it.
struct Raw {
  QEvent::Type type;
  int key;
  bool marked;  // Qt's auto-repeat mark
  qint64 at;    // ms
};

// Held for `ms` by way of X11's release/press pairs, each marked as a repeat (Qt saw the press
// queued): 500 ms delay, then every 33 ms.
std::vector<Raw> x11Pairs(int key, qint64 ms) {
  std::vector<Raw> events{{P, key, false, 0}};
  // Repeats start at the 500 ms delay and come every 33 ms, stopping short of the final release at
  // ms.
  for (qint64 t = 500; t < ms; t += 33) {
    events.push_back({R, key, true, t});
    events.push_back({P, key, true, t});
  }
  // The final release is unmarked, and that is what tells it apart from the release half of a
  // repeat pair (the marked releases are Dropped in the cases below).
  events.push_back({R, key, false, ms});
  return events;
}

// Held for `ms` as Windows sends it: repeated presses marked as repeats, one release.
std::vector<Raw> windowsRepeats(int key, qint64 ms) {
  std::vector<Raw> events{{P, key, false, 0}};
  for (qint64 t = 500; t < ms; t += 33) events.push_back({P, key, true, t});
  events.push_back({R, key, false, ms});
  return events;
}

// Held for `ms` with X11's detectable auto-repeat: repeated presses that Qt leaves unmarked.
std::vector<Raw> detectableRepeats(int key, qint64 ms) {
  std::vector<Raw> events{{P, key, false, 0}};
  // Nothing is marked here, so the model can only recognise a repeat as a second press of a key it
  // already holds down.
  for (qint64 t = 500; t < ms; t += 33) events.push_back({P, key, false, t});
  events.push_back({R, key, false, ms});
  return events;
}

TEST(KeyModel, EveryPlatformsHeldKeyIsOnePressRepeatsAndOneRelease) {
  struct Case {
    const char *name;
    std::vector<Raw> events;
    std::vector<Kind> kinds;
  } cases[] = {
      {"X11 pairs marked by Qt",
       {{P, Qt::Key_Down, false, 0},
        {R, Qt::Key_Down, true, 500},
        {P, Qt::Key_Down, true, 500},
        {R, Qt::Key_Down, true, 533},
        {P, Qt::Key_Down, true, 533},
        {R, Qt::Key_Down, false, 600}},
       {Kind::Press, Kind::Dropped, Kind::Repeat, Kind::Dropped, Kind::Repeat, Kind::Release}},
      {"Windows repeats",
       {{P, Qt::Key_Down, false, 0},
        {P, Qt::Key_Down, true, 500},
        {P, Qt::Key_Down, true, 533},
        {R, Qt::Key_Down, false, 600}},
       {Kind::Press, Kind::Repeat, Kind::Repeat, Kind::Release}},
      {"detectable auto-repeat, unmarked presses",
       {{P, Qt::Key_Down, false, 0},
        {P, Qt::Key_Down, false, 500},
        {P, Qt::Key_Down, false, 533},
        {R, Qt::Key_Down, false, 600}},
       {Kind::Press, Kind::Repeat, Kind::Repeat, Kind::Release}},
      {"two keys held at once",
       {{P, Qt::Key_Down, false, 0},
        {P, Qt::Key_Select, false, 10},
        {P, Qt::Key_Down, false, 500},
        {R, Qt::Key_Select, false, 510},
        {P, Qt::Key_Select, false, 520},
        {R, Qt::Key_Down, false, 530},
        {R, Qt::Key_Select, false, 540}},
       {Kind::Press, Kind::Press, Kind::Repeat, Kind::Release, Kind::Press, Kind::Release, Kind::Release}},
      {"a release whose press went to another window",
       {{R, Qt::Key_Down, false, 0}, {P, Qt::Key_Down, false, 10}},
       {Kind::Release, Kind::Press}},
  };
  for (const Case &c : cases) {
    KeyModel model;
    std::vector<Kind> kinds;
    // Each key is tracked on its own. In the two-keys case, Down's press at 500 is a repeat, but
    // Select released at 510 and pressed at 520 is a new press. A release with no recorded press
    // is still a Release.
    for (const Raw &e : c.events) kinds.push_back(model.classify(e.type, static_cast<quint32>(e.key), e.marked));
    EXPECT_EQ(kinds, c.kinds) << c.name;
  }
}

TEST(KeyModel, AKeyHeldWhenTheWindowLostTheKeyboardPressesAnew) {
  KeyModel model;
  EXPECT_EQ(model.classify(P, Qt::Key_Down, false), Kind::Press);
  // releaseAll forgets the held keys, so the next press of a key that is still down is a new Press
  // rather than a Repeat.
  model.releaseAll();
  EXPECT_EQ(model.classify(P, Qt::Key_Down, false), Kind::Press);
}

TEST(KeyModel, RemoteSelectKeysymsBecomeSelect) {
  // Three different keysyms that come with no Qt key all become Select. A keysym that arrives with
  // a Qt key keeps that key, and an unknown keysym without one gives 0.
  EXPECT_EQ(KeyModel::keyFor(0, 0xff60), Qt::Key_Select);
  EXPECT_EQ(KeyModel::keyFor(0, 0x1008ffa0), Qt::Key_Select);
  EXPECT_EQ(KeyModel::keyFor(0, 0x10081160), Qt::Key_Select);
  EXPECT_EQ(KeyModel::keyFor(Qt::Key_Return, 0xff0d), Qt::Key_Return);
  EXPECT_EQ(KeyModel::keyFor(0, 0x1234), 0);
}

// The model installed on a real window, between the window system's events and the widgets that
// act on them: a row with the long-press listener (whose long press opens a dialog that takes
// the focus, as the playlists page does) and a video area that acts on each release.
class KeyModelWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As an application-wide filter, the model sees each key event before the row, dialog or area.
    // TearDown removes it before the member is destroyed.
    qApp->installEventFilter(&model);
    auto *column = new QVBoxLayout(&window);
    row = new QPushButton(QStringLiteral("row"), &window);
    dialog = new QPushButton(QStringLiteral("dialog"), &window);
    area = new QWidget(&window);
    area->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(row);
    column->addWidget(dialog);
    column->addWidget(area);
    new FocusKeyboardListener(
        row,
        [this](int key) {
          if (key == Qt::Key_Select) ++shortPresses;
          return KeyResult::Handled;
        },
        [this](int) {
          ++longPresses;
          // The long press moves the focus to the dialog, so the rest of the hold, including its
          // final release, goes there instead of to the row.
          dialog->setFocus();
          return KeyResult::Handled;
        },
        [this] { return now; });
    dialog->installEventFilter(releases(dialogReleases));
    area->installEventFilter(releases(areaReleases));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void TearDown() override { qApp->removeEventFilter(&model); }

  // Counts the releases that reach a widget, the way the player acts on them.
  QObject *releases(int &count) {
    struct Counter : QObject {
      explicit Counter(int &count) : m_count(count) {}
      bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::KeyRelease) ++m_count;
        return false;
      }
      int &m_count;
    };
    return new Counter(count);
  }

  void play(const std::vector<Raw> &events) {
    for (const Raw &e : events) {
      now = e.at;
      QKeyEvent event(e.type, e.key, Qt::NoModifier, QString(), e.marked);
      // The event is sent to the window handle rather than a widget, so it passes the application
      // filter before Qt routes it on to the focus widget.
      QCoreApplication::sendEvent(window.windowHandle(), &event);
    }
  }

  KeyModel model;
  QWidget window;
  QPushButton *row;
  QPushButton *dialog;
  QWidget *area;
  int areaReleases = 0;
  qint64 now = 0;
  int shortPresses = 0;
  int longPresses = 0;
  int dialogReleases = 0;
};

TEST_F(KeyModelWindowTest, HeldSelectOpensTheDialogOnceAndNeverSwitches) {
  using Events = std::vector<Raw> (*)(int, qint64);
  const std::pair<const char *, Events> platforms[] = {
      {"X11 pairs", x11Pairs}, {"Windows", windowsRepeats}, {"detectable auto-repeat", detectableRepeats}};
  for (const auto &[name, events] : platforms) {
    shortPresses = longPresses = dialogReleases = 0;
    row->setFocus();
    play(events(Qt::Key_Select, 1500));
    EXPECT_EQ(longPresses, 1) << name;
    EXPECT_EQ(shortPresses, 0) << name;
    // The whole held Select gives exactly one release, and it reaches the dialog that took the
    // focus, so the row never sees a release it could report as a short press.
    EXPECT_EQ(dialogReleases, 1) << name << ": one release, where the focus went";

    shortPresses = longPresses = 0;
    row->setFocus();
    // 120 ms is below the 500 ms delay, so every generator emits only the press and the release.
    play(events(Qt::Key_Select, 120));
    EXPECT_EQ(shortPresses, 1) << name << ": a tap";
    EXPECT_EQ(longPresses, 0) << name;
  }
}

TEST_F(KeyModelWindowTest, AHeldArrowIsReleasedOnce) {
  for (auto events : {x11Pairs, windowsRepeats, detectableRepeats}) {
    areaReleases = 0;
    area->setFocus();
    play(events(Qt::Key_Down, 3000));
    // Three seconds of repeats still reach the area as a single release.
    EXPECT_EQ(areaReleases, 1);
  }
}

}  // namespace
}  // namespace kestrel
