#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace kestrel {

class MediaPlayer;
class OverlayMirror;
class VideoWindow;

// Shows a media player's picture: mpv's render output (render API, OpenGL) drawn in a native
// window that fills this widget, fitted inside it with the aspect ratio kept, centred on black.
// Black until the video has a size. The widgets that lie over this one (siblings raised above it,
// dialogs and toasts of the same window) are still seen over the video, and still take the clicks
// and keys: the window's translucent backing store is mirrored into the video window's own pass.
//
// Attaches to the player with attach(), or by itself when first shown: mpv then decodes video and
// renders through this view. The window need not be shown to attach (its GL context is current on
// an offscreen surface until then). A stream opened between the view's making and its attaching
// waits for it once open, before mpv chooses its tracks, so the OpenGL set-up may follow the first
// open and overlap the stream's opening. A view that cannot attach lets the stream play without.
// The render context is freed with its GL context current, before the player releases mpv (the
// player asks the view to let go when it is disposed first).
class VideoView : public QWidget {
  Q_OBJECT

 public:
  explicit VideoView(MediaPlayer *player, QWidget *parent = nullptr);
  ~VideoView() override;

  bool keepsAwake() const { return m_keepAwake; }
  // True once mpv renders through this view.
  bool isAttached() const;
  // Makes the GL context (loading the OpenGL driver the first time) and attaches. Blocks meanwhile.
  void attach();
  // What the view shows now: the current video frame with what lies over it.
  QImage grabFramebuffer();

 Q_SIGNALS:
  // The display should stay awake while this is true: while the player reports playing.
  // Emitted on changes only, and with false when the view goes away while keeping awake.
  void keepAwakeChanged(bool keepAwake);
  // A new video frame has been drawn and handed to the window system.
  void frameShown();

 private:
  friend class MediaPlayer;

  void releaseRenderContext();
  void setKeepAwake(bool keepAwake);

  QPointer<MediaPlayer> m_player;
  VideoWindow *m_window;  // owned by its container, a child of this
  OverlayMirror *m_mirror;
  bool m_keepAwake = false;
};

}  // namespace kestrel
