#pragma once

#include <QOpenGLWidget>
#include <QPointer>
#include <QSize>

struct mpv_render_context;

namespace kestrel {

class MediaPlayer;

// Shows a media player's picture: mpv's render output (render API, OpenGL) drawn into this widget,
// fitted inside it with the aspect ratio kept, centred on black. Black until the video has a size.
//
// Attaches to the player when its GL context is first made (when first shown): mpv then decodes
// video and renders through this view. Show the view before the player's first open so that the
// first address plays with video. The render context is freed with its GL context current, before
// the player releases mpv (the player asks the view to let go when it is disposed first).
class VideoView : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit VideoView(MediaPlayer *player, QWidget *parent = nullptr);
  ~VideoView() override;

  bool keepsAwake() const { return m_keepAwake; }
  // True once mpv renders through this view; opens made before that play without video.
  bool isAttached() const { return m_render != nullptr; }

 Q_SIGNALS:
  // The display should stay awake while this is true: while the player reports playing.
  // Emitted on changes only, and with false when the view goes away while keeping awake.
  void keepAwakeChanged(bool keepAwake);
  // mpv now renders through this view.
  void attached();
  // A new video frame has been drawn and handed to the window system.
  void frameShown();

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  friend class MediaPlayer;

  static void onRenderUpdate(void *self);
  void releaseRenderContext();
  void setKeepAwake(bool keepAwake);

  QPointer<MediaPlayer> m_player;
  mpv_render_context *m_render = nullptr;
  QMetaObject::Connection m_contextGone;  // the GL context's aboutToBeDestroyed
  QSize m_videoSize;
  bool m_keepAwake = false;
  bool m_frameDrawn = false;  // drawn in the last paint, not yet reported as shown
};

}  // namespace kestrel
