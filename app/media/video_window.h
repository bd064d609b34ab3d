#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWindow>
#include <memory>

struct mpv_handle;
struct mpv_render_context;
class QOpenGLContext;

namespace kestrel {

class OverlayLayer;

// The native OpenGL window the video is drawn in: mpv's render output goes straight into the
// window's own framebuffer, and whatever the widgets paint over the video (kept by OverlayMirror)
// is blended onto it in the same pass. One full-frame pass per video frame, as in mpv's own
// window, where a QOpenGLWidget costs the window's whole composition on top of it.
//
// Draws when mpv has a new frame, when the overlay changes and when exposed; never on a timer.
// Clicks and keys pass through it to the widgets below.
class VideoWindow : public QWindow {
  Q_OBJECT

 public:
  VideoWindow();
  ~VideoWindow() override;

  // Makes mpv render through this window; needs the GL context (see glReady). False if mpv refuses.
  bool createRenderContext(mpv_handle *core);
  // Frees the render context (stopping mpv's video output); no callback comes after this.
  void releaseRenderContext();
  bool hasRenderContext() const { return m_render != nullptr; }
  bool hasGl() const { return m_context != nullptr; }

  // Without a size nothing is drawn: the space between two streams stays black.
  void setVideoSize(QSize size);
  // What lies over the video: a premultiplied picture as large as the window in device pixels,
  // of which `changed` is new and `bounds` holds everything not fully transparent.
  void setOverlay(const QImage &pixels, const QRect &changed, const QRect &bounds);

  // What the window shows now: the current video frame with the overlay over it.
  QImage grabFramebuffer();

 Q_SIGNALS:
  // The GL context exists: createRenderContext() may be called.
  void glReady();
  // A new video frame has been drawn and handed to the window system.
  void frameShown();

 protected:
  void exposeEvent(QExposeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  static void onRenderUpdate(void *self);
  bool ensureGl();
  void scheduleDraw();
  void draw();
  // mpv's picture (or black) and the overlay into framebuffer `fbo`; true when mpv had a new frame.
  bool render(unsigned fbo, const QSize &target, bool takeNewFrame);
  QSize pixelSize() const;

  std::unique_ptr<QOpenGLContext> m_context;
  std::unique_ptr<OverlayLayer> m_overlay;
  mpv_render_context *m_render = nullptr;
  QSize m_videoSize;
  QImage m_overlayPixels;  // held until uploaded
  QRect m_overlayChanged;
  QRect m_overlayBounds;
  bool m_overlayPending = false;
  bool m_drawQueued = false;
};

}  // namespace kestrel
