#include "common/loading_indicator.h"

#include <QEvent>
#include <QPainter>

#include "common/design_scaler.h"

namespace kestrel {
namespace {
LoadingIndicator *g_current = nullptr;
}

LoadingIndicator::LoadingIndicator(QWidget *root) : QWidget(root) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  m_spin.setInterval(16);
  connect(&m_spin, &QTimer::timeout, this, [this] {
    m_angle = (m_angle + 8) % 360;
    update();
  });
  root->installEventFilter(this);
  setGeometry(root->rect());
  hide();
  g_current = this;
}

LoadingIndicator::~LoadingIndicator() {
  if (g_current == this) g_current = nullptr;
}

void LoadingIndicator::showLoading() {
  if (!g_current) return;
  g_current->show();
  g_current->raise();
  g_current->m_spin.start();
}

void LoadingIndicator::dismiss() {
  if (!g_current) return;
  g_current->m_spin.stop();
  g_current->hide();
}

bool LoadingIndicator::isLoading() { return g_current && g_current->isVisible(); }

void LoadingIndicator::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double size = DesignScaler::current().sp(24);
  const QRectF box(width() / 2.0 - size / 2, height() / 2.0 - size / 2, size, size);
  QPen pen(Qt::white, std::max(2.0, size / 10));
  pen.setCapStyle(Qt::RoundCap);
  painter.setPen(pen);
  painter.drawArc(box, -m_angle * 16, 270 * 16);
}

bool LoadingIndicator::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return false;
}

}  // namespace kestrel
