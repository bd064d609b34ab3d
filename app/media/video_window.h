#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QThread>
#include <QWindow>

class QOffscreenSurface;
struct mpv_handle;

namespace kestrel {

class VideoRenderer;
struct OverlayPatch;

// The native OpenGL window the video is shown in, drawn by a VideoRenderer on a thread of its
// own: one full-frame pass per video frame, as in mpv's own window, where a QOpenGLWidget costs
// the window's whole composition on top of it, on the UI thread. Whatever the widgets paint over
// the video (kept by OverlayMirror) is handed on with setOverlay() and blended in that pass.
//
// Clicks and keys pass through it to the widgets below.
class VideoWindow : public QWindow {
  Q_OBJECT

 public:
  VideoWindow();
  ~VideoWindow() override;

  // Makes mpv render through this window, shown or not yet. False without OpenGL or if mpv refuses.
  bool createRenderContext(mpv_handle *core);
  // Frees the render context (stopping mpv's video output); no callback comes after this.
  void releaseRenderContext();
  bool hasRenderContext() const { return m_hasRenderContext; }

  // Without a size nothing is drawn: the space between two streams stays black.
  void setVideoSize(QSize size);
  // A change of what lies over the video, the picture as large as the window in device pixels.
  void setOverlay(const OverlayPatch &patch);

  // What the window shows now: the current video frame with the overlay over it.
  QImage grabFramebuffer();

 Q_SIGNALS:
  // The GL context was made, late, as the window showed: createRenderContext() may be tried again.
  void glReady();
  // A new video frame has been drawn and handed to the window system.
  void frameShown();

 protected:
  void exposeEvent(QExposeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool event(QEvent *event) override;

 private:
  // Makes the GL context and starts the render thread; the window need not exist yet.
  bool prepare();
  // The same when the window shows, where no earlier try succeeded.
  void prepareLate();
  void sendSurface();

  QThread m_thread;
  VideoRenderer *m_renderer = nullptr;       // lives on m_thread
  QOffscreenSurface *m_offscreen = nullptr;  // the context's surface until the window exists
  QSize m_videoSize;
  bool m_hasRenderContext = false;
};

}  // namespace kestrel
