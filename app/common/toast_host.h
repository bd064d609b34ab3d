#pragma once

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace kestrel {

// Shows short messages centred over the window: white 15-point text on black at 87 %, corners
// of radius 10, 2.3 s on screen with 250 ms fades. A new message replaces the one showing, except
// in the turn of the event loop that showed it: messages given together (a file that is no
// playlist, then the parse that found no channels in it) are shown one after the other.
class ToastHost : public QWidget {
  Q_OBJECT
 public:
  explicit ToastHost(QWidget *root);
  ~ToastHost() override;

  // The host of the running application, or nullptr.
  static ToastHost *current();

  void show(const QString &message);
  QString message() const;  // the message showing, or empty text
  bool isShowing() const { return m_label->isVisible(); }

  static constexpr int kVisibleMs = 2300;
  static constexpr int kFadeMs = 250;

 Q_SIGNALS:
  // Every message asked for, in order, when it is asked for.
  void requested(const QString &message);
  // A message as it appears on screen.
  void shown(const QString &message);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void place();
  void fade(double to);
  void display(const QString &message);

  QLabel *m_label;
  QGraphicsOpacityEffect *m_opacity;
  QPropertyAnimation *m_animation;
  QTimer m_hideTimer;
  bool m_sameTurn = false;  // the message showing was shown in this turn of the event loop
  QStringList m_waiting;    // given in that turn, shown after it
};

}  // namespace kestrel
