#include "media/video_window.h"

#include <mpv/render_gl.h>

#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <cmath>

#include "media/mpv_library.h"
#include "media/overlay_layer.h"

namespace kestrel {
namespace {

// Off unless asked for (QT_LOGGING_RULES="kestrel.frames.debug=true"): a line for every video
// frame put on screen, for timing from outside.
Q_LOGGING_CATEGORY(lcFrames, "kestrel.frames", QtWarningMsg)

void *procAddress(void *, const char *name) {
  QOpenGLContext *context = QOpenGLContext::currentContext();
  return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

}  // namespace

VideoWindow::VideoWindow() : m_overlay(std::make_unique<OverlayLayer>()) {
  setSurfaceType(QSurface::OpenGLSurface);
  // The widgets under the video (the click layer, the overlays) take the clicks, and the focus
  // stays with them.
  setFlag(Qt::WindowTransparentForInput);
  setFlag(Qt::WindowDoesNotAcceptFocus);
}

VideoWindow::~VideoWindow() {
  releaseRenderContext();
  if (m_context && m_context->makeCurrent(this)) {
    m_overlay->release();
    m_context->doneCurrent();
  }
}

bool VideoWindow::ensureGl() {
  if (m_context) return true;
  if (!handle()) create();
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(requestedFormat());
  if (!context->create()) {
    qWarning("The video window has no OpenGL context; video is not shown.");
    return false;
  }
  m_context = std::move(context);
  Q_EMIT glReady();
  return true;
}

bool VideoWindow::createRenderContext(mpv_handle *core) {
  if (m_render) return true;
  if (!core || !ensureGl() || !m_context->makeCurrent(this)) return false;
  mpv_opengl_init_params glInit{&procAddress, nullptr};
  int advancedControl = 0;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
      {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
      {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  if (const int status = mpv::api().render_context_create(&m_render, core, params); status < 0) {
    qWarning("libmpv: could not create the render context: %s", mpv::api().error_string(status));
    m_render = nullptr;
    return false;
  }
  mpv::api().render_context_set_update_callback(m_render, &VideoWindow::onRenderUpdate, this);
  return true;
}

void VideoWindow::releaseRenderContext() {
  if (!m_render) return;
  if (m_context) m_context->makeCurrent(this);
  mpv::api().render_context_set_update_callback(m_render, nullptr, nullptr);  // no callback runs after this
  mpv::api().render_context_free(m_render);  // stops mpv's video output if it is running
  m_render = nullptr;
  scheduleDraw();  // black instead of the last frame
}

void VideoWindow::setVideoSize(QSize size) {
  m_videoSize = size;
  scheduleDraw();
}

void VideoWindow::setOverlay(const QImage &pixels, const QRect &changed, const QRect &bounds) {
  m_overlayPixels = pixels;
  m_overlayChanged = m_overlayPending ? m_overlayChanged | changed : changed;
  m_overlayBounds = bounds;
  m_overlayPending = true;
  scheduleDraw();
}

void VideoWindow::exposeEvent(QExposeEvent *) {
  if (!isExposed()) return;
  ensureGl();
  draw();
}

void VideoWindow::showEvent(QShowEvent *) { ensureGl(); }

void VideoWindow::resizeEvent(QResizeEvent *) { scheduleDraw(); }

void VideoWindow::onRenderUpdate(void *self) {
  // Called on one of mpv's threads: only schedule the drawing on the UI thread.
  auto *window = static_cast<VideoWindow *>(self);
  QMetaObject::invokeMethod(window, &VideoWindow::scheduleDraw, Qt::QueuedConnection);
}

void VideoWindow::scheduleDraw() {
  // Several reasons in one turn of the event loop give one pass.
  if (m_drawQueued) return;
  m_drawQueued = true;
  QMetaObject::invokeMethod(this, &VideoWindow::draw, Qt::QueuedConnection);
}

QSize VideoWindow::pixelSize() const {
  const qreal ratio = devicePixelRatio();
  return {static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio))};
}

void VideoWindow::draw() {
  m_drawQueued = false;
  if (!m_context || !m_context->makeCurrent(this)) return;
  if (!isExposed()) {
    // Nothing to show, but the frame mpv offers is still taken: its video output waits for each
    // one, and playback would stall until the window shows again.
    if (m_render && (mpv::api().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME)) {
      mpv_opengl_fbo fbo{static_cast<int>(m_context->defaultFramebufferObject()), 1, 1, 0};
      int skip = 1;
      mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
                                   {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                   {MPV_RENDER_PARAM_INVALID, nullptr}};
      mpv::api().render_context_render(m_render, params);
    }
    return;
  }
  const bool newFrame = render(m_context->defaultFramebufferObject(), pixelSize(), true);
  m_context->swapBuffers(this);
  if (newFrame) {
    qCDebug(lcFrames, "frame shown");
    Q_EMIT frameShown();
  }
}

bool VideoWindow::render(unsigned fbo, const QSize &target, bool takeNewFrame) {
  if (m_overlayPending) {
    m_overlay->update(m_overlayPixels, m_overlayChanged, m_overlayBounds);
    m_overlayPixels = QImage();
    m_overlayPending = false;
  }
  QOpenGLFunctions *gl = m_context->functions();
  gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // Without a video size (between two streams) nothing is drawn, but the frame mpv offers is still
  // taken: its video output waits for every frame to be rendered, and a frame left waiting holds
  // the next stream's start back until mpv gives up on it.
  int skip = m_videoSize.isEmpty() ? 1 : 0;
  if (!m_render || skip) {
    gl->glViewport(0, 0, target.width(), target.height());
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
  }
  bool newFrame = false;
  if (m_render) {
    if (takeNewFrame) newFrame = (mpv::api().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME) != 0;
    // mpv fits the picture into the target with its aspect kept and fills the rest with black.
    mpv_opengl_fbo target_fbo{static_cast<int>(fbo), target.width(), target.height(), 0};
    int flipY = 1;  // GL framebuffers have their origin at the bottom left
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target_fbo},
        {MPV_RENDER_PARAM_FLIP_Y, &flipY},
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv::api().render_context_render(m_render, params);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  }
  m_overlay->draw(target);
  return newFrame && !skip;
}

QImage VideoWindow::grabFramebuffer() {
  if (!m_context || !m_context->makeCurrent(this)) return {};
  const QSize target = pixelSize();
  if (target.isEmpty()) return {};
  QOpenGLFramebufferObject fbo(target);
  render(fbo.handle(), target, false);
  QImage picture = fbo.toImage();
  m_context->makeCurrent(this);
  return picture;
}

}  // namespace kestrel
