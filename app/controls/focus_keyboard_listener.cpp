/*
 * Filters key events on a row and turns them into handler calls. The path runs eventFilter →
 * handleKey → keyDownEvent or keyUpEvent. m_selectDownTime holds the moment Select went down until
 * its release or its long press. A handler's Handled result consumes the event; Ignored lets it
 * travel on.
 */
#include "controls/focus_keyboard_listener.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

namespace kestrel {

FocusKeyboardListener::FocusKeyboardListener(QWidget *row, KeyHandler keyHandler, KeyHandler longPressHandler,
                                             Clock clock)
    : QObject(row),
      m_keyHandler(std::move(keyHandler)),
      m_longPressHandler(std::move(longPressHandler)),
      m_clock(std::move(clock)) {
  if (!m_clock) {
    // The default clock is a shared QElapsedTimer started at its first call, so times count from
    // first use; the shared_ptr keeps the lambda copyable.
    m_clock = [timer = std::make_shared<QElapsedTimer>()] {
      if (!timer->isValid()) timer->start();
      return timer->elapsed();
    };
  }
  if (row) row->installEventFilter(this);
}

void FocusKeyboardListener::setHandlers(KeyHandler keyHandler, KeyHandler longPressHandler) {
  m_keyHandler = std::move(keyHandler);
  m_longPressHandler = std::move(longPressHandler);
}

KeyResult FocusKeyboardListener::handleKey(const QKeyEvent &event) {
  if (event.type() == QEvent::KeyPress) return keyDownEvent(event.key());
  if (event.type() == QEvent::KeyRelease) return keyUpEvent(event.key());
  // Other event types report Handled; they reach this line only through direct calls, since the
  // filter passes only presses and releases.
  return KeyResult::Handled;
}

KeyResult FocusKeyboardListener::keyDownEvent(int key) {
  if (key != kSelectKey) return m_keyHandler ? m_keyHandler(key) : KeyResult::Ignored;
  if (!m_selectDownTime) {
    m_selectDownTime = m_clock();
    return KeyResult::Handled;
  }
  // Press at 0 and a repeat at 300 are swallowed; the repeat at 520 fires the long press and
  // clears the time, so the later release finds nothing and returns Ignored.
  if (!longPress()) return KeyResult::Handled;  // a repeat of the held key, swallowed
  m_selectDownTime.reset();
  return m_longPressHandler ? m_longPressHandler(key) : KeyResult::Ignored;
}

KeyResult FocusKeyboardListener::keyUpEvent(int key) {
  if (!m_selectDownTime) return KeyResult::Ignored;
  m_selectDownTime.reset();
  // A short press reaches the key handler on release, carrying the Select key.
  return m_keyHandler ? m_keyHandler(key) : KeyResult::Ignored;
}

bool FocusKeyboardListener::longPress() const {
  return m_selectDownTime && m_clock() - *m_selectDownTime >= kLongPressMs;
}

bool FocusKeyboardListener::eventFilter(QObject *, QEvent *event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  // The app's key model delivers a held key as presses and one release (platform/key_model.h).
  return handleKey(*static_cast<QKeyEvent *>(event)) == KeyResult::Handled;
}

}  // namespace kestrel
