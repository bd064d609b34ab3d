#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <mutex>

namespace kestrel {

// The one picture of what the widgets paint over the video (banner, spinner, toasts, menu,
// dialogs), shared between the UI thread, which writes it, and the video's render thread, which
// uploads what changed. It is never copied: a change is written into it in place and the changed
// rows are remembered until the render thread takes them, so its memory is one picture whatever
// the widgets do and however long the render thread does not look.
class OverlayPicture {
 public:
  // UI thread. Makes the picture `size` device pixels, all transparent, when it is not already.
  // True when it was remade: all of it then counts as changed.
  bool resize(QSize size);
  // UI thread. Copies `part` (device pixels of the picture) from `source`, whose pixel at `origin`
  // lies on the picture's top left corner. `source` is premultiplied ARGB.
  void copyFrom(const QImage &source, QPoint origin, QRect part);

  // Render thread. True while a change has not been taken.
  bool hasChanges() const;
  // Render thread. Hands the changes over, under the picture's lock: the whole picture, the part
  // that changed and the part that is not fully transparent. Not called when nothing changed.
  void takeChanges(const std::function<void(const QImage &pixels, QRect changed, QRect bounds)> &take);

 private:
  // The smallest rectangle of the picture within `part` whose pixels are not fully transparent.
  QRect drawnWithin(QRect part) const;

  mutable std::mutex m_mutex;
  QImage m_pixels;  // premultiplied ARGB; written on the UI thread under the lock
  QRect m_changed;  // not taken yet
  QRect m_bounds;
};

}  // namespace kestrel
