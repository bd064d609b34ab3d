#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace kestrel {

class OverlayPicture;

// Keeps `picture` equal to what the widgets of `area`'s window paint over `area`: the banner, the
// spinner, toasts, the menu and dialogs. A native video window covers that part of the window,
// so the widgets' own painting is never seen there; the video window blends the picture over the
// video instead.
//
// The window's background is transparent and nothing paints under `area` itself (see
// video_overlay_conditions.h), so the window's backing store holds the widgets alone there, with
// their alpha. After every paint that touches `area` the changed part is copied from it, once the
// paint is over. Nothing is copied while the video cannot be seen (setActive(false)): a page over
// the player may animate for as long as it likes; the whole picture is taken again when the video
// shows.
class OverlayMirror : public QObject {
  Q_OBJECT

 public:
  OverlayMirror(QWidget *area, OverlayPicture *picture);
  ~OverlayMirror() override;

  void setActive(bool active);

 Q_SIGNALS:
  // The picture changed.
  void changed();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void markDirty(const QRect &inWindow);
  void copy();
  QRect areaInWindow() const;  // logical pixels of the top level

  QPointer<QWidget> m_area;
  OverlayPicture *m_picture;
  bool m_active = false;
  QRect m_dirty;  // logical pixels of the top level, painted since the last copy
  bool m_copyQueued = false;
};

}  // namespace kestrel
