/*
 * Drives FocusKeyboardListener with scripted key events against a fake clock and records which
 * ones it reports as short or long presses and which it lets pass. Select is reported on release.
 * With a long-press handler, Select is reported as a long press on the first key-down repeat at
 * least 500 ms after its press. Other keys are reported on key-down. The last test uses a real
 * widget to show that keys the handler ignores still reach that widget.
 */
#include "controls/focus_keyboard_listener.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kestrel {
namespace {

struct Step {
  qint64 at;  // ms since the start
  QEvent::Type type;
  int key;
  KeyResult expected;
};

struct Reports {
  std::vector<std::pair<qint64, int>> shortPresses;  // time, key
  std::vector<qint64> longPresses;
};

// Replays the steps through a listener whose clock reads the shared now, so each report records
// the step time at which its handler ran. No widget is passed, and an empty KeyHandler stands for
// having no long-press handler.
Reports play(const std::vector<Step> &steps, bool withLongPressHandler) {
  qint64 now = 0;
  Reports reports;
  FocusKeyboardListener listener(
      nullptr,
      [&](int key) {
        reports.shortPresses.push_back({now, key});
        return KeyResult::Handled;
      },
      withLongPressHandler ? KeyHandler([&](int) {
        reports.longPresses.push_back(now);
        return KeyResult::Handled;
      })
                           : KeyHandler(),
      [&] { return now; });
  for (const Step &step : steps) {
    // now is set before handleKey so that the listener's clock and the recorded report times both
    // see this step's time.
    now = step.at;
    const QKeyEvent event(step.type, step.key, Qt::NoModifier);
    EXPECT_EQ(listener.handleKey(event), step.expected) << "at " << step.at << " ms";
  }
  return reports;
}

constexpr auto Down = QEvent::KeyPress;
constexpr auto Up = QEvent::KeyRelease;
constexpr int Select = Qt::Key_Select;
constexpr auto Handled = KeyResult::Handled;
constexpr auto Ignored = KeyResult::Ignored;

TEST(FocusKeyboardListener, ShortPressIsReportedOnRelease) {
  const Reports r = play({{0, Down, Select, Handled}, {90, Up, Select, Handled}}, true);
  EXPECT_EQ(r.shortPresses, (std::vector<std::pair<qint64, int>>{{90, Select}}));
  EXPECT_TRUE(r.longPresses.empty());
}

TEST(FocusKeyboardListener, HeldSelectIsALongPressOnTheFirstRepeatAfter500ms) {
  // Held for 2 s: repeats every 33 ms after an initial 500 ms delay. The repeat after a long press
  // starts a new press (533, 1094), which becomes the next long press 500 ms later.
  std::vector<Step> steps{{0, Down, Select, Handled}};
  for (qint64 t = 500; t <= 2000; t += 33) steps.push_back({t, Down, Select, Handled});
  const Reports r = play(steps, true);
  // Trace: the first repeat at 500 is the long press. The repeat at 533 starts a new press, so 533
  // + 500 = 1033 is first reached by the repeat at 1061 (500 + 17 * 33). That repeat is followed
  // by 1094, which starts the next press, and 1094 + 500 = 1594 is passed at 1622.
  EXPECT_EQ(r.longPresses, (std::vector<qint64>{500, 1061, 1622}));
  EXPECT_TRUE(r.shortPresses.empty());
}

TEST(FocusKeyboardListener, KeySequences) {
  struct Case {
    const char *name;
    std::vector<Step> steps;
    bool withLongPressHandler;
    std::vector<std::pair<qint64, int>> shortPresses;
    std::vector<qint64> longPresses;
  } cases[] = {
      {"a repeat before 500 ms is swallowed",
       {{0, Down, Select, Handled}, {499, Down, Select, Handled}, {520, Up, Select, Handled}},
       true,
       {{520, Select}},
       {}},
      {"without a long-press handler the repeat travels on",
       {{0, Down, Select, Handled}, {600, Down, Select, Ignored}, {650, Up, Select, Ignored}},
       false,
       {},
       {}},
      {"a long press, then releasing the still-held key after a repeat reports a short press",
       {{0, Down, Select, Handled},
        {500, Down, Select, Handled},
        {533, Down, Select, Handled},
        {560, Up, Select, Handled}},
       true,
       {{560, Select}},
       {500}},
      {"other keys are reported on key-down; their key-up is ignored",
       {{0, Down, Qt::Key_Down, Handled}, {40, Up, Qt::Key_Down, Ignored}, {50, Down, Qt::Key_Return, Handled}},
       true,
       {{0, Qt::Key_Down}, {50, Qt::Key_Return}},
       {}},
      {"a pending select is reported with whichever key is released",
       {{0, Down, Select, Handled}, {30, Down, Qt::Key_Left, Handled}, {60, Up, Qt::Key_Left, Handled}},
       true,
       {{30, Qt::Key_Left}, {60, Qt::Key_Left}},
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Reports r = play(c.steps, c.withLongPressHandler);
    EXPECT_EQ(r.shortPresses, c.shortPresses);
    EXPECT_EQ(r.longPresses, c.longPresses);
  }
}

TEST(FocusKeyboardListener, IgnoredKeysTravelOnToTheRow) {
  struct Row : QWidget {
    std::vector<int> seen;
    void keyPressEvent(QKeyEvent *e) override { seen.push_back(e->key()); }
  } row;
  // Only a short-press handler is given; it handles Up and ignores everything else. The ignored
  // Key_Down therefore goes on to the row's own keyPressEvent, and Up does not.
  FocusKeyboardListener listener(&row,
                                 [](int key) { return key == Qt::Key_Up ? KeyResult::Handled : KeyResult::Ignored; });
  for (int key : {Qt::Key_Up, Qt::Key_Down}) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&row, &event);
  }
  EXPECT_EQ(row.seen, std::vector<int>{Qt::Key_Down});
}

}  // namespace
}  // namespace kestrel
