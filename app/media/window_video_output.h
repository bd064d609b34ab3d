#pragma once

#include <QImage>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "media/overlay_mirror.h"
#include "media/overlay_picture.h"

class QOffscreenSurface;
class QWindow;

namespace kestrel {

class MediaPlayer;
class VideoRenderer;

// The video view's picture drawn in a native OpenGL window of its own that fills this widget, on a
// render thread, with the widgets over it copied from the app's window and blended in the video's
// own pass (the own-window way of video_overlay_conditions.h). CODING.md has a picture of the path.
//
// Attaches to the player from the event loop once made: its GL context is made then, current on an
// offscreen surface until the window exists, and mpv decodes video and renders through this view.
// A stream opened before that waits for it once open, before mpv chooses its tracks, so the OpenGL
// set-up overlaps the stream's opening. A view that cannot attach lets the stream play without.
class WindowVideoOutput : public QWidget {
  Q_OBJECT

 public:
  explicit WindowVideoOutput(MediaPlayer *player, QWidget *parent = nullptr);
  ~WindowVideoOutput() override;

  // True once mpv renders through this view.
  bool isAttached() const { return m_attached; }
  // What the view shows now: the current video frame with what lies over it.
  QImage grabFramebuffer();

 Q_SIGNALS:
  // A new video frame has been drawn and handed to the window system.
  void frameShown();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // Makes the GL context and the render thread, and mpv's render context over the player's core.
  void attach();
  bool startRenderer();
  // Frees mpv's render context with its GL context current; no callback comes after this.
  void releaseRenderContext();
  // The native window's size, whether it exists and whether it can be seen, to the render thread.
  void sendSurface();

  QPointer<MediaPlayer> m_player;
  QWindow *m_window;  // owned by its container, a child of this
  OverlayPicture m_overlay;
  OverlayMirror m_mirror;  // writes m_overlay; goes before it
  QThread m_thread;
  VideoRenderer *m_renderer = nullptr;       // lives on m_thread
  QOffscreenSurface *m_offscreen = nullptr;  // the GL context's surface until the window exists
  bool m_attached = false;
};

}  // namespace kestrel
