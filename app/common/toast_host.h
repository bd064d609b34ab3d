#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace kestrel {

// Shows short messages centred over the window: white 15-point text on black at 87 %, corners
// of radius 10, 2.3 s on screen with 250 ms fades. A new message replaces the one showing.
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
  void shown(const QString &message);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void place();
  void fade(double to);

  QLabel *m_label;
  QGraphicsOpacityEffect *m_opacity;
  QPropertyAnimation *m_animation;
  QTimer m_hideTimer;
};

}  // namespace kestrel
