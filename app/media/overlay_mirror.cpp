#include "media/overlay_mirror.h"

#include <QApplication>
#include <QBackingStore>
#include <QPaintEvent>
#include <cmath>
#include <utility>

#include "media/overlay_picture.h"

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

}  // namespace

OverlayMirror::OverlayMirror(QWidget *area, OverlayPicture *picture) : m_area(area), m_picture(picture) {
  qApp->installEventFilter(this);
}

OverlayMirror::~OverlayMirror() { qApp->removeEventFilter(this); }

void OverlayMirror::setActive(bool active) {
  if (m_active == active) return;
  m_active = active;
  m_dirty = {};
  // What was painted meanwhile was not followed: all of it is taken again.
  if (active && m_area) markDirty(areaInWindow());
}

QRect OverlayMirror::areaInWindow() const {
  return QRect(m_area->mapTo(m_area->window(), QPoint(0, 0)), m_area->size());
}

bool OverlayMirror::eventFilter(QObject *watched, QEvent *event) {
  if (!m_active || event->type() != QEvent::Paint || !m_area || !watched->isWidgetType()) return false;
  auto *widget = static_cast<QWidget *>(watched);
  QWidget *window = m_area->window();
  if (widget->window() != window) return false;
  const QRect painted = static_cast<QPaintEvent *>(event)->rect();
  markDirty(QRect(widget == window ? painted.topLeft() : widget->mapTo(window, painted.topLeft()), painted.size()));
  return false;
}

void OverlayMirror::markDirty(const QRect &inWindow) {
  const QRect touched = inWindow & areaInWindow();
  if (touched.isEmpty()) return;
  m_dirty |= touched;
  if (m_copyQueued) return;
  // A paint is still going on: copy once the window's whole paint is over.
  m_copyQueued = true;
  QMetaObject::invokeMethod(this, &OverlayMirror::copy, Qt::QueuedConnection);
}

void OverlayMirror::copy() {
  m_copyQueued = false;
  const QRect dirty = std::exchange(m_dirty, {});
  if (!m_active || !m_area || dirty.isEmpty()) return;
  QBackingStore *store = m_area->window()->backingStore();
  // A backing store that was never sized has no image yet: Windows' would hand out a pointer into
  // nothing.
  QPaintDevice *device = store && !store->size().isEmpty() ? store->paintDevice() : nullptr;
  // The set-up is checked once at start (video_overlay_conditions.h); without it nothing is mirrored.
  if (!device || device->devType() != QInternal::Image) return;
  const auto &source = *static_cast<const QImage *>(device);
  if (!source.hasAlphaChannel()) return;
  const qreal ratio = source.devicePixelRatio();
  const QRect area = areaInWindow();
  const QSize size = scaled(QRect(QPoint(0, 0), area.size()), ratio).size();
  QRect part = scaled(dirty.translated(-area.topLeft()), ratio);
  if (m_picture->resize(size)) part = QRect(QPoint(0, 0), size);
  m_picture->copyFrom(source, scaled(QRect(area.topLeft(), QSize(1, 1)), ratio).topLeft(), part);
  Q_EMIT changed();
}

}  // namespace kestrel
