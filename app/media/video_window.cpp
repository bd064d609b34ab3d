#include "media/video_window.h"

#include <QOpenGLContext>
#include <cmath>
#include <memory>

#include "media/video_renderer.h"

namespace kestrel {

VideoWindow::VideoWindow() {
  setSurfaceType(QSurface::OpenGLSurface);
  // The widgets under the video (the click layer, the overlays) take the clicks, and the focus
  // stays with them.
  setFlag(Qt::WindowTransparentForInput);
  setFlag(Qt::WindowDoesNotAcceptFocus);
  m_thread.setObjectName(QStringLiteral("video render"));
}

VideoWindow::~VideoWindow() {
  if (!m_renderer) return;
  QMetaObject::invokeMethod(m_renderer, &VideoRenderer::shutDown, Qt::BlockingQueuedConnection);
  m_thread.quit();
  m_thread.wait();
  delete m_renderer;
}

bool VideoWindow::ensureRenderer() {
  if (m_renderer) return true;
  if (!handle()) create();
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(requestedFormat());
  if (!context->create()) {
    qWarning("The video window has no OpenGL context; video is not shown.");
    return false;
  }
  m_renderer = new VideoRenderer(this);
  context->moveToThread(&m_thread);
  m_renderer->moveToThread(&m_thread);
  m_thread.start();
  // The context goes over once both live on the render thread.
  QMetaObject::invokeMethod(
      m_renderer, [renderer = m_renderer, c = context.release()] { renderer->adoptContext(c); },
      Qt::BlockingQueuedConnection);
  connect(m_renderer, &VideoRenderer::frameShown, this, &VideoWindow::frameShown);
  setVideoSize(m_videoSize);
  sendSurface();
  Q_EMIT glReady();
  return true;
}

bool VideoWindow::createRenderContext(mpv_handle *core) {
  if (m_hasRenderContext) return true;
  if (!ensureRenderer()) return false;
  bool created = false;
  QMetaObject::invokeMethod(
      m_renderer, [&] { created = m_renderer->createRenderContext(core); }, Qt::BlockingQueuedConnection);
  m_hasRenderContext = created;
  return created;
}

void VideoWindow::releaseRenderContext() {
  if (!m_hasRenderContext) return;
  m_hasRenderContext = false;
  QMetaObject::invokeMethod(m_renderer, &VideoRenderer::releaseRenderContext, Qt::BlockingQueuedConnection);
}

void VideoWindow::setVideoSize(QSize size) {
  m_videoSize = size;
  if (m_renderer) QMetaObject::invokeMethod(m_renderer, [r = m_renderer, size] { r->setVideoSize(size); });
}

void VideoWindow::setOverlay(const OverlayPatch &patch) {
  if (m_renderer) QMetaObject::invokeMethod(m_renderer, [r = m_renderer, patch] { r->setOverlay(patch); });
}

QImage VideoWindow::grabFramebuffer() {
  if (!m_renderer) return {};
  QImage picture;
  QMetaObject::invokeMethod(
      m_renderer, [&] { picture = m_renderer->grab(); }, Qt::BlockingQueuedConnection);
  return picture;
}

void VideoWindow::sendSurface() {
  if (!m_renderer) return;
  const qreal ratio = devicePixelRatio();
  const QSize pixels(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
  QMetaObject::invokeMethod(m_renderer,
                            [r = m_renderer, pixels, exposed = isExposed()] { r->setSurface(pixels, exposed); });
}

void VideoWindow::exposeEvent(QExposeEvent *) {
  if (isExposed()) ensureRenderer();
  sendSurface();
}

void VideoWindow::showEvent(QShowEvent *) { ensureRenderer(); }

void VideoWindow::resizeEvent(QResizeEvent *) { sendSurface(); }

}  // namespace kestrel
