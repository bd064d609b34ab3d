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

// Shows a media player's picture: mpv's render output (render API, OpenGL) drawn in a native
// window that fills this widget, fitted inside it with the aspect ratio kept, centred on black.
// The widgets that lie over this one (siblings raised above it, dialogs and toasts of the same
// window) are still seen over the video, and still take the clicks and keys. CODING.md has a
// picture of the whole path.
//
// Attaches to the player from the event loop once made: its GL context is made then, current on an
// offscreen surface until the window exists, and mpv decodes video and renders through this view.
// A stream opened before that waits for it once open, before mpv chooses its tracks, so the OpenGL
// set-up overlaps the stream's opening. A view that cannot attach lets the stream play without.
class VideoView : public QWidget {
  Q_OBJECT

 public:
  explicit VideoView(MediaPlayer *player, QWidget *parent = nullptr);
  ~VideoView() override;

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
