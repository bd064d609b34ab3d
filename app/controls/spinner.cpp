/*
 * Turns a white three-quarter arc by 8 degrees every 16 ms (one turn in 45 ticks), and only while
 * shown: showing starts the timer and hiding stops it.
 */
#include "controls/spinner.h"

#include <QPainter>

namespace kestrel {

Spinner::Spinner(QWidget *parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  m_spin.setInterval(16);
  connect(&m_spin, &QTimer::timeout, this, [this] {
    m_angle = (m_angle + 8) % 360;
    update();
  });
}

void Spinner::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  m_spin.start();
}

void Spinner::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  m_spin.stop();
}

void Spinner::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Without a set diameter, 90% of the shorter side: a 100 by 60 widget gives 54, with a stroke of
  // 5.4.
  const double size = m_diameter > 0 ? m_diameter : std::min(width(), height()) * 0.9;
  const double stroke = std::max(2.0, size / 10);
  const QRectF box(width() / 2.0 - size / 2 + stroke / 2, height() / 2.0 - size / 2 + stroke / 2, size - stroke,
                   size - stroke);
  QPen pen(Qt::white, stroke);
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated start turns
  // the arc clockwise.
  painter.drawArc(box, -m_angle * 16, 270 * 16);
}

}  // namespace kestrel
