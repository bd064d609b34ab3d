#pragma once

#include <QImage>
#include <QOpenGLWidget>
#include <QPointer>

struct mpv_render_context;

namespace kestrel {

class MediaPlayer;

// The video view's picture drawn into an OpenGL widget, which Qt composes with the widgets over
// it whenever it draws the app's window (the in-app-window way of video_overlay_conditions.h).
// mpv draws on the UI thread, when Qt asks this widget to paint; a frame is drawn as soon as mpv
// offers it rather than waited for to its display time, which would hold up the keys.
//
// Attaches to the player once its GL context exists, when first shown; a stream opened before
// that waits for it. When Qt takes the context away (the window is made again) the player goes
// on without video, and attaches again on the next context.
class ComposedVideoOutput : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit ComposedVideoOutput(MediaPlayer *player, QWidget *parent = nullptr);
  ~ComposedVideoOutput() override;

  bool isAttached() const { return m_render != nullptr; }
  // What the app's window shows over this widget: the current frame with the widgets over it.
  QImage grabWithOverlays();

 Q_SIGNALS:
  // A new video frame has been drawn and handed to the window system.
  void frameShown();

 protected:
  void initializeGL() override;
  void paintGL() override;

 private:
  static void onRenderUpdate(void *self);
  void attach();
  // Frees mpv's render context on this widget's GL context; no callback comes after this.
  void releaseRenderContext();
  void detach();
  // mpv has something new: painted if it can be seen, else its frame is taken unseen, as mpv's
  // video output waits for each one and playback would stall until the widget shows again.
  void onMpvUpdate();
  bool canBeSeen() const;

  QPointer<MediaPlayer> m_player;
  mpv_render_context *m_render = nullptr;
  bool m_framePending = false;      // mpv offered a frame that the next paint draws
  bool m_frameInLastPaint = false;  // told as shown once the paint is swapped
};

}  // namespace kestrel
