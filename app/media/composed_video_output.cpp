#include "media/composed_video_output.h"

#include <mpv/render_gl.h>

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>
#include <cmath>
#include <utility>

#include "media/media_player.h"
#include "media/mpv_gl.h"
#include "media/mpv_library.h"
#include "media/opengl_warm_up.h"

namespace kestrel {

ComposedVideoOutput::ComposedVideoOutput(MediaPlayer *player, QWidget *parent)
    : QOpenGLWidget(parent), m_player(player) {
  setObjectName(QStringLiteral("videoPicture"));
  // The widgets under the video (the click layer, the overlays) take the clicks, and the focus
  // stays with them.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
    if (std::exchange(m_frameInLastPaint, false)) Q_EMIT frameShown();
  });
  if (!player) return;
  connect(player, &MediaPlayer::releasingCore, this, &ComposedVideoOutput::releaseRenderContext);
  player->expectVideo(true);
}

ComposedVideoOutput::~ComposedVideoOutput() {
  detach();
  if (m_player) m_player->expectVideo(false);
}

void ComposedVideoOutput::initializeGL() {
  noteOpenGlInUse();
  // The context goes when Qt makes the window again; a new one calls this again.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &ComposedVideoOutput::detach, Qt::UniqueConnection);
  attach();
}

void ComposedVideoOutput::attach() {
  if (m_render || !m_player || m_player->isDisposed()) return;
  m_player->attachVideo([this](mpv_handle *core) {
    m_render = createMpvGlRenderContext(core, &ComposedVideoOutput::onRenderUpdate, this);
    return m_render != nullptr;
  });
}

void ComposedVideoOutput::releaseRenderContext() {
  if (!m_render) return;
  makeCurrent();
  freeMpvGlRenderContext(std::exchange(m_render, nullptr));
  doneCurrent();
  update();  // black instead of the last frame
}

void ComposedVideoOutput::detach() {
  if (m_render && m_player) m_player->detachVideo();
  releaseRenderContext();
}

void ComposedVideoOutput::onRenderUpdate(void *self) {
  // Called on one of mpv's threads.
  QMetaObject::invokeMethod(static_cast<ComposedVideoOutput *>(self), &ComposedVideoOutput::onMpvUpdate,
                            Qt::QueuedConnection);
}

bool ComposedVideoOutput::canBeSeen() const {
  const QWindow *native = window()->windowHandle();
  return isVisible() && native && native->isExposed();
}

void ComposedVideoOutput::onMpvUpdate() {
  if (!m_render || !(mpv::api().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME)) return;
  if (canBeSeen()) {
    m_framePending = true;  // the flag is read once: the paint has to know
    return update();
  }
  makeCurrent();
  takeMpvFrameUnseen(m_render, defaultFramebufferObject());
  doneCurrent();
}

void ComposedVideoOutput::paintGL() {
  const qreal ratio = devicePixelRatioF();
  const int width = static_cast<int>(std::lround(this->width() * ratio));
  const int height = static_cast<int>(std::lround(this->height() * ratio));
  if (!m_render) {
    QOpenGLFunctions *gl = context()->functions();
    gl->glViewport(0, 0, width, height);
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  m_frameInLastPaint = std::exchange(m_framePending, false) ||
                       (mpv::api().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) != 0;
  // Drawn now: waiting for the display time would hold up the UI thread.
  renderMpvPicture(m_render, defaultFramebufferObject(), width, height);
}

QImage ComposedVideoOutput::grabWithOverlays() {
  QWidget *top = window();
  return top->grab(QRect(mapTo(top, QPoint(0, 0)), size())).toImage();
}

}  // namespace kestrel
