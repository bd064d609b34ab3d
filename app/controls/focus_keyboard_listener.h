#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace kestrel {

enum class KeyResult { Handled, Ignored };
using KeyHandler = std::function<KeyResult(int key)>;

// Hears the keys that reach a row (a row widget, or an item view whose current row is "the
// row"). Every key but Select is reported on key-down. Select is a short press reported on
// release, or a long press reported on the first repeat 500 ms or more after the press.
// Ignored keys travel on to the enclosing handlers.
class FocusKeyboardListener : public QObject {
  Q_OBJECT
 public:
  using Clock = std::function<qint64()>;  // milliseconds

  static constexpr int kSelectKey = Qt::Key_Select;
  static constexpr qint64 kLongPressMs = 500;

  // Listens on `row`; the listener belongs to the row. Without a clock it uses a monotonic one.
  FocusKeyboardListener(QWidget *row, KeyHandler keyHandler, KeyHandler longPressHandler = {}, Clock clock = {});

  KeyResult handleKey(const QKeyEvent &event);
  KeyResult keyDownEvent(int key);
  KeyResult keyUpEvent(int key);
  bool longPress() const;

  void setHandlers(KeyHandler keyHandler, KeyHandler longPressHandler = {});

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  KeyHandler m_keyHandler;
  KeyHandler m_longPressHandler;
  Clock m_clock;
  std::optional<qint64> m_selectDownTime;
};

}  // namespace kestrel
