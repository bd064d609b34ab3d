#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace kestrel {

// Keeps a copy of what the widgets of `area`'s window paint over `area`: the banner, the spinner,
// toasts, the menu and dialogs. A native video window covers that part of the window, so the
// widgets' own painting is never seen there; the video window blends this copy over the picture
// instead.
//
// The window's background is transparent (the top level is translucent, and nothing paints under
// `area` itself), so the copy holds the widgets alone, with their alpha. After every paint that
// touches `area` the changed part is copied from the window's backing store, once the paint is
// over.
class OverlayMirror : public QObject {
  Q_OBJECT

 public:
  explicit OverlayMirror(QWidget *area);
  ~OverlayMirror() override;

  // The copy: premultiplied ARGB, the size of `area` in device pixels.
  const QImage &pixels() const { return m_pixels; }
  // The part of pixels() that is not fully transparent; empty when nothing lies over the video.
  const QRect &bounds() const { return m_bounds; }

 Q_SIGNALS:
  // `changed` (in pixels()) was copied again.
  void changed(const QRect &changed);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void copy();
  QRect areaInWindow() const;  // logical pixels of the top level

  QPointer<QWidget> m_area;
  QImage m_pixels;
  QRect m_bounds;
  QRect m_dirty;  // logical pixels of the top level, painted since the last copy
  bool m_copyQueued = false;
};

}  // namespace kestrel
