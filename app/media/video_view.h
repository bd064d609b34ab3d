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
// Attaches to the player as it is made (the GL context needs no window): mpv then decodes video
// and renders through this view, so opens made at once play with video and the first frame is
// decoded while the window is still being shown. Without OpenGL then, it attaches once shown. The render context is
// freed with its GL context current, before the player releases mpv (the player asks the view to let go when it is
// disposed first).
class VideoView : public QWidget {
  Q_OBJECT

 public:
  explicit VideoView(MediaPlayer *player, QWidget *parent = nullptr);
  ~VideoView() override;

  bool keepsAwake() const { return m_keepAwake; }
  // True once mpv renders through this view; opens made before that play without video.
  bool isAttached() const;
  // What the view shows now: the current video frame with what lies over it.
  QImage grabFramebuffer();

 Q_SIGNALS:
  // The display should stay awake while this is true: while the player reports playing.
  // Emitted on changes only, and with false when the view goes away while keeping awake.
  void keepAwakeChanged(bool keepAwake);
  // mpv now renders through this view.
  void attached();
  // A new video frame has been drawn and handed to the window system.
  void frameShown();

 private:
  friend class MediaPlayer;

  void attach();
  void releaseRenderContext();
  void setKeepAwake(bool keepAwake);

  QPointer<MediaPlayer> m_player;
  VideoWindow *m_window;  // owned by its container, a child of this
  OverlayMirror *m_mirror;
  bool m_keepAwake = false;
};

}  // namespace kestrel
