/*
 * Shows toast messages on an overlay that covers its root widget, ignores the mouse and follows
 * the root's size through an event filter. show() either queues a message given in the same
 * event-loop turn or clears the queue and calls display(). display() sizes, centres and fades in
 * the label and starts the hide timer. When that timer runs out it shows the next queued message,
 * or fades out if the queue is empty. A file-scope pointer makes the most recently built host
 * reachable from current().
 */
#include "common/toast_host.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

#include "common/theme.h"

namespace kestrel {
namespace {
// This is the most recently constructed host; the destructor clears it only while it still points
// at that host.
ToastHost *g_current = nullptr;
}

ToastHost::ToastHost(QWidget *root)
    : QWidget(root),
      m_label(new QLabel(this)),
      m_opacity(new QGraphicsOpacityEffect(this)),
      m_animation(new QPropertyAnimation(m_opacity, "opacity", this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  QFont font = m_label->font();
  font.setPointSizeF(15);
  m_label->setFont(font);
  m_label->setStyleSheet(
      QStringLiteral("QLabel { color: white; background: %1; border-radius: 10px; padding: 8px 16px; }")
          .arg(theme::cssColour(theme::kToastBackground)));
  m_label->setAlignment(Qt::AlignCenter);
  m_label->setWordWrap(true);
  m_label->setGraphicsEffect(m_opacity);
  m_label->hide();
  m_animation->setDuration(kFadeMs);
  // The label is hidden only after a fade-out; a fade-in ends at 1.0 and leaves it visible.
  connect(m_animation, &QPropertyAnimation::finished, this, [this] {
    if (m_opacity->opacity() <= 0.0) m_label->hide();
  });
  m_hideTimer.setSingleShot(true);
  // Two messages given together show at 0 ms and 2300 ms, and the fade-out begins at 4600 ms.
  connect(&m_hideTimer, &QTimer::timeout, this, [this] {
    if (m_waiting.isEmpty()) return fade(0.0);
    display(m_waiting.takeFirst());
  });
  // The filter keeps the overlay the same size as the root when the root is resized.
  root->installEventFilter(this);
  setGeometry(root->rect());
  g_current = this;
}

ToastHost::~ToastHost() {
  if (g_current == this) g_current = nullptr;
}

ToastHost *ToastHost::current() { return g_current; }

void ToastHost::show(const QString &message) {
  Q_EMIT requested(message);
  // The zero-delay timer clears m_sameTurn once control returns to the event loop, so only calls
  // made before then are queued.
  if (m_sameTurn) {
    m_waiting.append(message);
    return;
  }
  m_waiting.clear();
  m_sameTurn = true;
  QTimer::singleShot(0, this, [this] { m_sameTurn = false; });
  display(message);
}

void ToastHost::display(const QString &message) {
  m_label->setText(message);
  // The width is capped at two-thirds of the host but never below 200 px: a 900 px host gives 600,
  // a 240 px host gives 200. adjustSize() then works out the wrapped height.
  m_label->setMaximumWidth(std::max(200, width() * 2 / 3));
  m_label->adjustSize();
  place();
  // The call is qualified because show(QString) hides the base overload.
  QWidget::show();
  raise();
  m_label->show();
  // The fade starts from the current opacity, so a message shown during a fade-out rises from
  // where it was.
  fade(1.0);
  m_hideTimer.start(kVisibleMs);
  Q_EMIT shown(message);
}

QString ToastHost::message() const { return m_label->isVisible() ? m_label->text() : QString(); }

void ToastHost::fade(double to) {
  m_animation->stop();
  m_animation->setStartValue(m_opacity->opacity());
  m_animation->setEndValue(to);
  m_animation->start();
}

void ToastHost::place() { m_label->move((width() - m_label->width()) / 2, (height() - m_label->height()) / 2); }

bool ToastHost::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parent() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    place();
  }
  // Returns false so the root still handles its own resize.
  return false;
}

}  // namespace kestrel
