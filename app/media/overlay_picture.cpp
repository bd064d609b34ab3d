/*
 * Implements the shared overlay picture: every method takes the one mutex, so the UI thread's
 * resize() and copyFrom() grow the pending changed area and the drawn bounds, and the render
 * thread's takeChanges() hands both over with the pixels, then clears the changed area.
 */
#include "media/overlay_picture.h"

#include <QPainter>
#include <algorithm>

namespace kestrel {

bool OverlayPicture::resize(QSize size) {
  std::lock_guard lock(m_mutex);
  // Same size: the pixels and any untaken changes stay, and false tells the caller to copy only
  // its part.
  if (m_pixels.size() == size) return false;
  m_pixels = QImage(size, QImage::Format_ARGB32_Premultiplied);
  m_pixels.fill(Qt::transparent);
  m_changed = m_pixels.rect();
  m_bounds = {};
  return true;
}

void OverlayPicture::copyFrom(const QImage &source, QPoint origin, QRect part) {
  std::lock_guard lock(m_mutex);
  part &= m_pixels.rect();
  if (part.isEmpty()) return;
  {
    QPainter painter(&m_pixels);
    // Source mode replaces alpha too, so a widget that turned transparent clears its pixels
    // instead of blending over them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(part, source, part.translated(origin));  // device pixels on both sides
  }
  m_changed |= part;
  // Only the new part is searched while something is drawn in it (a spinner turning beside a
  // banner); the bounds may then stay larger than needed until something goes away.
  const QRect drawn = drawnWithin(part);
  // Example: bounds (0,0,100×20) for a banner and a spinner drawn in part (200,0,10×10) give their
  // union; an empty drawn part means something may be gone, so the whole picture is searched
  // again.
  if (m_bounds.isEmpty() || part.contains(m_bounds))
    m_bounds = drawn;
  else if (drawn.isEmpty())
    m_bounds = drawnWithin(m_pixels.rect());
  else
    m_bounds |= drawn;
}

bool OverlayPicture::hasChanges() const {
  std::lock_guard lock(m_mutex);
  return !m_changed.isEmpty();
}

void OverlayPicture::takeChanges(const std::function<void(const QImage &, QRect, QRect)> &take) {
  std::lock_guard lock(m_mutex);
  if (m_changed.isEmpty()) return;
  // The callback runs under the lock, so copyFrom() waits until the upload has read the pixels.
  take(m_pixels, m_changed, m_bounds);
  m_changed = {};
}

QRect OverlayPicture::drawnWithin(QRect part) const {
  int top = -1;
  int bottom = -1;
  int left = part.right() + 1;
  int right = -1;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    const auto *row = reinterpret_cast<const QRgb *>(m_pixels.constScanLine(y));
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
  // The two-corner form includes both corners: one drawn pixel at (5,3) gives a 1×1 rectangle.
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace kestrel
