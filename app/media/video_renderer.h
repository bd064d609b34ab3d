#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>

#include "media/overlay_layer.h"

struct mpv_handle;
struct mpv_render_context;
class QOffscreenSurface;
class QOpenGLContext;
class QTimer;
class QWindow;

namespace kestrel {

class OverlayPicture;

// Draws the video window on a thread of its own, as mpv's own video output does: the swap waits for
// the rasteriser, and that may not hold up the keys and the widgets on the UI thread. Each new
// frame is drawn at its display time, waited for here rather than inside mpv's render call, so
// that a change of the overlay is drawn at once even while a frame waits.
//
// mpv's render output goes straight into the window's framebuffer and the overlay picture (what
// the widgets paint over the video) is blended onto it in the same pass. Draws when mpv has a new
// frame, when the overlay or the window's size changes and when exposed; never on a steady timer.
// Between two streams mpv draws the last frame it holds, so a zap shows the old channel until the
// new one's first frame, and a first start shows black until there is a frame.
//
// Owns the GL context and mpv's render context. Lives on the render thread, and so does every
// call; the video view makes them through queued or blocking calls.
class VideoRenderer : public QObject {
  Q_OBJECT

 public:
  // `offscreen` stands in for the window until the window exists; `overlay` is read while drawing.
  VideoRenderer(QWindow *window, QOffscreenSurface *offscreen, OverlayPicture *overlay);
  ~VideoRenderer() override;

  // The context, created for the window on the UI thread and moved to the render thread.
  void adoptContext(QOpenGLContext *context);
  // Makes mpv render through the window. False if mpv refuses.
  bool createRenderContext(mpv_handle *core);
  // Frees the render context (stopping mpv's video output); no callback comes after this.
  void releaseRenderContext();
  // Frees everything that needs the GL context, and the context; the last call.
  void shutDown();

  // The window's size in device pixels, whether it exists on the window system and whether it
  // can be seen.
  void setSurface(QSize pixels, bool created, bool exposed);
  // The window's native surface is about to go: nothing more is drawn on it, and the context is
  // current on the stand-in instead.
  void loseWindow();
  // Draws soon: the overlay changed, or mpv has a new frame. Several calls give one pass.
  void scheduleDraw();
  // The current video frame with the overlay over it, as the window shows it.
  QImage grab();

 Q_SIGNALS:
  // A new video frame has been drawn and handed to the window system.
  void frameShown();

 private:
  static void onRenderUpdate(void *self);
  // The context current on the window, or on the stand-in before the window exists.
  bool makeCurrent();
  void draw();
  // mpv offers a frame not drawn yet.
  bool hasNewFrame() const;
  // Microseconds until mpv's next frame is due on screen (0: now); nothing when there is none.
  std::optional<int64_t> untilNextFrame() const;
  // mpv's picture (or black) and the overlay into framebuffer `fbo`; true when mpv had a new frame.
  bool render(unsigned fbo, const QSize &target, bool takeNewFrame);
  void takeFrameUnseen();

  QWindow *m_window;                 // its surface only: the window itself belongs to the UI thread
  QOffscreenSurface *m_offscreen;    // the same: created and owned on the UI thread
  OverlayPicture *m_overlayPicture;  // owned by the view
  bool m_windowCreated = false;
  std::unique_ptr<QOpenGLContext> m_context;
  std::unique_ptr<OverlayLayer> m_overlayLayer;
  mpv_render_context *m_render = nullptr;
  mpv_handle *m_core = nullptr;  // the player's, for its clock; set while m_render is
  QSize m_surface;
  bool m_exposed = false;
  bool m_drawQueued = false;
  QTimer *m_frameDue;  // the next frame's display time, or the next overlay-only pass
  QElapsedTimer m_sinceSwap;
  bool m_overlayOnlyShown = false;  // the last pass showed no new video frame
};

}  // namespace kestrel
