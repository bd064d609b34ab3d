#include "media/overlay_mirror.h"

#include <QApplication>
#include <QBackingStore>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace kestrel {
namespace {

QRect scaled(const QRect &rect, qreal ratio) {
  if (ratio == 1.0) return rect;
  const int left = static_cast<int>(std::floor(rect.left() * ratio));
  const int top = static_cast<int>(std::floor(rect.top() * ratio));
  const int right = static_cast<int>(std::ceil((rect.left() + rect.width()) * ratio));
  const int bottom = static_cast<int>(std::ceil((rect.top() + rect.height()) * ratio));
  return {left, top, right - left, bottom - top};
}

// The smallest rectangle holding every pixel of `image` within `part` whose alpha is not 0.
QRect opaqueBounds(const QImage &image, const QRect &part) {
  int top = -1;
  int bottom = -1;
  int left = part.right() + 1;
  int right = -1;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    int first = -1;
    int last = -1;
    for (int x = part.left(); x <= part.right(); ++x) {
      if (qAlpha(row[x]) == 0) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

OverlayMirror::OverlayMirror(QWidget *area) : QObject(area), m_area(area) { qApp->installEventFilter(this); }

OverlayMirror::~OverlayMirror() { qApp->removeEventFilter(this); }

QRect OverlayMirror::areaInWindow() const {
  return QRect(m_area->mapTo(m_area->window(), QPoint(0, 0)), m_area->size());
}

bool OverlayMirror::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::Paint || !m_area || !watched->isWidgetType()) return false;
  auto *widget = static_cast<QWidget *>(watched);
  QWidget *window = m_area->window();
  if (widget->window() != window) return false;
  const QRect painted = static_cast<QPaintEvent *>(event)->rect();
  const QRect inWindow(widget == window ? painted.topLeft() : widget->mapTo(window, painted.topLeft()), painted.size());
  const QRect touched = inWindow & areaInWindow();
  if (touched.isEmpty()) return false;
  m_dirty |= touched;
  if (!m_copyQueued) {
    // The paint is still going on: copy once the window's whole paint is over.
    m_copyQueued = true;
    QMetaObject::invokeMethod(this, &OverlayMirror::copy, Qt::QueuedConnection);
  }
  return false;
}

void OverlayMirror::copy() {
  m_copyQueued = false;
  if (!m_area) return;
  QBackingStore *store = m_area->window()->backingStore();
  QPaintDevice *device = store ? store->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return;
  const auto &source = *static_cast<const QImage *>(device);
  if (!source.hasAlphaChannel()) {
    // An opaque window: its background would hide the video, so nothing is copied.
    m_dirty = {};
    return;
  }
  const qreal ratio = source.devicePixelRatio();
  const QRect area = areaInWindow();
  const QSize size = scaled(QRect(QPoint(0, 0), area.size()), ratio).size();

  QRect part = scaled(m_dirty.translated(-area.topLeft()), ratio) & QRect(QPoint(0, 0), size);
  m_dirty = {};
  if (m_pixels.size() != size) {
    m_pixels = QImage(size, QImage::Format_ARGB32_Premultiplied);
    m_pixels.fill(Qt::transparent);
    part = m_pixels.rect();
  }
  if (part.isEmpty()) return;
  {
    QPainter painter(&m_pixels);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect from = part.translated(scaled(QRect(area.topLeft(), QSize(1, 1)), ratio).topLeft());
    painter.drawImage(part, source, from);  // device pixels on both sides
  }
  // Only the new part is searched while something is drawn in it (a spinner turning beside a
  // banner); the bounds may then stay larger than needed until something goes away.
  const QRect drawn = opaqueBounds(m_pixels, part);
  if (m_bounds.isEmpty() || part.contains(m_bounds))
    m_bounds = drawn;
  else if (drawn.isEmpty())
    m_bounds = opaqueBounds(m_pixels, m_pixels.rect());
  else
    m_bounds |= drawn;
  Q_EMIT changed(part);
}

}  // namespace kestrel
