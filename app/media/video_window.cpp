#include "media/video_window.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPlatformSurfaceEvent>
#include <cmath>
#include <memory>

#include "media/opengl_warm_up.h"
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

bool VideoWindow::prepare() {
  if (m_renderer) return true;
  noteOpenGlInUse();
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(requestedFormat());
  if (!context->create()) {
    qWarning("The video window has no OpenGL context; video is not shown.");
    return false;
  }
  // Until the window exists the context is made current on a surface of its own, so that mpv's
  // render output, and with it the first open, need not wait for the window to show.
  m_offscreen = new QOffscreenSurface(nullptr, this);
  m_offscreen->setFormat(context->format());
  m_offscreen->create();
  m_renderer = new VideoRenderer(this, m_offscreen);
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
  return true;
}

bool VideoWindow::createRenderContext(mpv_handle *core) {
  if (m_hasRenderContext) return true;
  if (!prepare()) return false;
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
  QMetaObject::invokeMethod(m_renderer, [r = m_renderer, pixels, created = handle() != nullptr, exposed = isExposed()] {
    r->setSurface(pixels, created, exposed);
  });
}

void VideoWindow::exposeEvent(QExposeEvent *) {
  if (isExposed()) prepareLate();
  sendSurface();
}

void VideoWindow::showEvent(QShowEvent *) { prepareLate(); }

void VideoWindow::prepareLate() {
  if (!m_renderer && prepare()) Q_EMIT glReady();
}

void VideoWindow::resizeEvent(QResizeEvent *) { sendSurface(); }

bool VideoWindow::event(QEvent *event) {
  // The native window can go before this object does (a window container destroys it first): the
  // render thread finishes any pass on it before it goes, and from then on takes mpv's frames
  // unseen until a new native window is exposed.
  if (event->type() == QEvent::PlatformSurface && m_renderer &&
      static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
          QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
    QMetaObject::invokeMethod(m_renderer, &VideoRenderer::loseWindow, Qt::BlockingQueuedConnection);
  return QWindow::event(event);
}

}  // namespace kestrel
