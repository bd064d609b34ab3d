#include "media/video_renderer.h"

#include <mpv/render_gl.h>

#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "media/mpv_gl.h"
#include "media/mpv_library.h"
#include "media/overlay_picture.h"

namespace kestrel {
namespace {

constexpr qint64 kOverlayOnlyIntervalMs = 33;

// Off unless asked for (QT_LOGGING_RULES="kestrel.frames.debug=true"): a line for every video
// frame put on screen, for timing from outside.
Q_LOGGING_CATEGORY(lcFrames, "kestrel.frames", QtWarningMsg)

}  // namespace

VideoRenderer::VideoRenderer(QWindow *window, QOffscreenSurface *offscreen, OverlayPicture *overlay)
    : m_window(window),
      m_offscreen(offscreen),
      m_overlayPicture(overlay),
      m_overlayLayer(std::make_unique<OverlayLayer>()),
      m_frameDue(new QTimer(this)) {
  m_frameDue->setSingleShot(true);
  m_frameDue->setTimerType(Qt::PreciseTimer);
  connect(m_frameDue, &QTimer::timeout, this, &VideoRenderer::draw);
}

VideoRenderer::~VideoRenderer() = default;

void VideoRenderer::adoptContext(QOpenGLContext *context) { m_context.reset(context); }

bool VideoRenderer::createRenderContext(mpv_handle *core) {
  if (m_render) return true;
  if (!core || !makeCurrent()) return false;
  m_render = createMpvGlRenderContext(core, &VideoRenderer::onRenderUpdate, this);
  if (!m_render) return false;
  m_core = core;
  return true;
}

void VideoRenderer::releaseRenderContext() {
  if (!m_render) return;
  makeCurrent();
  freeMpvGlRenderContext(std::exchange(m_render, nullptr));
  m_core = nullptr;
  scheduleDraw();  // black instead of the last frame
}

void VideoRenderer::shutDown() {
  releaseRenderContext();
  if (makeCurrent()) {
    m_overlayLayer->release();
    m_context->doneCurrent();
  }
  m_context.reset();
}

void VideoRenderer::setSurface(QSize pixels, bool created, bool exposed) {
  m_surface = pixels;
  m_windowCreated = created;
  m_exposed = exposed;
  if (exposed) draw();  // at once: the window system waits for the exposed window's content
}

void VideoRenderer::loseWindow() {
  setSurface(QSize(), false, false);
  makeCurrent();
}

void VideoRenderer::onRenderUpdate(void *self) {
  // Called on one of mpv's threads: only schedule the drawing on the render thread.
  auto *renderer = static_cast<VideoRenderer *>(self);
  QMetaObject::invokeMethod(renderer, &VideoRenderer::scheduleDraw, Qt::QueuedConnection);
}

void VideoRenderer::scheduleDraw() {
  // Several reasons in one turn of the event loop give one pass.
  if (m_drawQueued) return;
  m_drawQueued = true;
  QMetaObject::invokeMethod(this, &VideoRenderer::draw, Qt::QueuedConnection);
}

bool VideoRenderer::makeCurrent() {
  if (!m_context) return false;
  if (m_windowCreated) return m_context->makeCurrent(m_window);
  return m_context->makeCurrent(m_offscreen);
}

void VideoRenderer::draw() {
  m_drawQueued = false;
  if (!makeCurrent()) return;
  if (!m_exposed || m_surface.isEmpty()) return takeFrameUnseen();
  const std::optional<int64_t> frameWait = untilNextFrame();
  const bool overlayPending = m_overlayPicture->hasChanges();
  if (frameWait && *frameWait > 1000 && !overlayPending) {
    // A frame that is not due yet waits; an overlay change meanwhile shows it a little early.
    m_frameDue->start(static_cast<int>(*frameWait / 1000));
    return;
  }
  if (!frameWait && overlayPending && m_overlayOnlyShown && m_sinceSwap.isValid() &&
      m_sinceSwap.elapsed() < kOverlayOnlyIntervalMs) {
    // An animation over a still picture (the spinner while a stream loads) is drawn at a video
    // frame rate rather than at its own: every pass costs a whole-window swap.
    m_frameDue->start(static_cast<int>(kOverlayOnlyIntervalMs - m_sinceSwap.elapsed()));
    return;
  }
  m_frameDue->stop();
  const bool newFrame = render(m_context->defaultFramebufferObject(), m_surface, true);
  m_context->swapBuffers(m_window);
  m_sinceSwap.start();
  m_overlayOnlyShown = !newFrame;
  if (newFrame) {
    qCDebug(lcFrames, "frame shown");
    Q_EMIT frameShown();
  }
}

bool VideoRenderer::hasNewFrame() const {
  return m_render && (mpv::api().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) != 0;
}

std::optional<int64_t> VideoRenderer::untilNextFrame() const {
  if (!hasNewFrame()) return std::nullopt;
  mpv_render_frame_info info{};
  mpv_render_param param{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info};
  if (mpv::api().render_context_get_info(m_render, param) < 0 || !(info.flags & MPV_RENDER_FRAME_INFO_PRESENT) ||
      info.target_time <= 0)
    return 0;
  return std::max<int64_t>(0, info.target_time - mpv::api().get_time_us(m_core));
}

void VideoRenderer::takeFrameUnseen() {
  // Nothing to show, but the frame mpv offers is still taken: its video output waits for each one,
  // and playback would stall until the window shows again.
  if (!hasNewFrame()) return;
  takeMpvFrameUnseen(m_render, m_context->defaultFramebufferObject());
}

bool VideoRenderer::render(unsigned fbo, const QSize &target, bool takeNewFrame) {
  m_overlayLayer->update(*m_overlayPicture);
  QOpenGLFunctions *gl = m_context->functions();
  gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  const bool newFrame = takeNewFrame && hasNewFrame();
  if (m_render) {
    renderMpvPicture(m_render, fbo, target.width(), target.height());  // draw() waited for the display time
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  } else {
    gl->glViewport(0, 0, target.width(), target.height());
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
  }
  m_overlayLayer->draw(target);
  return newFrame;
}

QImage VideoRenderer::grab() {
  if (m_surface.isEmpty() || !makeCurrent()) return {};
  QOpenGLFramebufferObject fbo(m_surface);
  render(fbo.handle(), m_surface, false);
  return fbo.toImage();
}

}  // namespace kestrel
