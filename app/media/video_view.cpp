#include "media/video_view.h"

#include <mpv/render_gl.h>

#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QtGlobal>
#include <cmath>
#include <utility>

#include "media/media_player.h"
#include "media/mpv_library.h"

namespace kestrel {
namespace {

// Off unless asked for (QT_LOGGING_RULES="kestrel.frames.debug=true"): a line for every video
// frame put on screen, for timing from outside.
Q_LOGGING_CATEGORY(lcFrames, "kestrel.frames", QtWarningMsg)

void *procAddress(void *, const char *name) {
  QOpenGLContext *context = QOpenGLContext::currentContext();
  return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

int devicePixels(int logical, qreal ratio) { return static_cast<int>(std::lround(logical * ratio)); }

}  // namespace

VideoView::VideoView(MediaPlayer *player, QWidget *parent) : QOpenGLWidget(parent), m_player(player) {
  connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
    if (!std::exchange(m_frameDrawn, false)) return;
    qCDebug(lcFrames, "frame shown");
    Q_EMIT frameShown();
  });
  if (!player) return;
  m_videoSize = player->videoSize();
  connect(player, &MediaPlayer::videoSizeChanged, this, [this](QSize size) {
    m_videoSize = size;
    update();
  });
  connect(player, &MediaPlayer::playingChanged, this, &VideoView::setKeepAwake);
  connect(player, &QObject::destroyed, this, [this] { setKeepAwake(false); });
  setKeepAwake(player->isPlaying());
}

VideoView::~VideoView() {
  // QOpenGLWidget's destructor destroys the context when this is no longer a VideoView.
  disconnect(m_contextGone);
  releaseRenderContext();
  if (m_keepAwake) Q_EMIT keepAwakeChanged(false);
}

void VideoView::initializeGL() {
  // Also runs again after the GL context was replaced (when the widget moves to another window).
  if (m_render || !m_player || m_player->isDisposed()) return;
  mpv_opengl_init_params glInit{&procAddress, nullptr};
  int advancedControl = 0;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
      {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
      {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  if (const int status = mpv::api().render_context_create(&m_render, m_player->m_handle, params); status < 0) {
    qWarning("libmpv: could not create the render context: %s", mpv::api().error_string(status));
    m_render = nullptr;
    return;
  }
  mpv::api().render_context_set_update_callback(m_render, &VideoView::onRenderUpdate, this);
  disconnect(m_contextGone);
  m_contextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &VideoView::releaseRenderContext);
  m_player->attachVideo(this);
  Q_EMIT attached();
}

void VideoView::paintGL() {
  QOpenGLFunctions *gl = context()->functions();
  gl->glClearColor(0, 0, 0, 1);
  gl->glClear(GL_COLOR_BUFFER_BIT);
  if (!m_render) return;
  // mpv fits the picture into the target with its aspect kept and fills the rest with black.
  const qreal ratio = devicePixelRatioF();
  mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), devicePixels(width(), ratio),
                     devicePixels(height(), ratio), 0};
  int flipY = 1;  // GL framebuffers have their origin at the bottom left
  // Without a video size (between two streams) nothing is drawn, but the frame mpv offers is still
  // taken: its video output waits for every frame to be rendered, and a frame left waiting holds
  // the next stream's start back until mpv gives up on it.
  int skip = m_videoSize.isEmpty() ? 1 : 0;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
      {MPV_RENDER_PARAM_FLIP_Y, &flipY},
      {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  const bool newFrame = (mpv::api().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) != 0;
  m_frameDrawn = m_frameDrawn || (newFrame && !skip);
  mpv::api().render_context_render(m_render, params);
}

void VideoView::onRenderUpdate(void *self) {
  // Called on one of mpv's threads: only schedule a repaint on the UI thread.
  auto *view = static_cast<VideoView *>(self);
  QMetaObject::invokeMethod(view, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void VideoView::releaseRenderContext() {
  if (!m_render) return;
  makeCurrent();
  mpv::api().render_context_set_update_callback(m_render, nullptr, nullptr);  // no callback runs after this
  mpv::api().render_context_free(m_render);  // stops mpv's video output if it is running
  m_render = nullptr;
  doneCurrent();
  if (m_player) m_player->detachVideo(this);
}

void VideoView::setKeepAwake(bool keepAwake) {
  if (m_keepAwake == keepAwake) return;
  m_keepAwake = keepAwake;
  Q_EMIT keepAwakeChanged(keepAwake);
}

}  // namespace kestrel
