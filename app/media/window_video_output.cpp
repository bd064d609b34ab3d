#include "media/window_video_output.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPlatformSurfaceEvent>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>
#include <memory>

#include "media/media_player.h"
#include "media/opengl_warm_up.h"
#include "media/video_renderer.h"
#include "platform/input_pass_through.h"

namespace kestrel {

WindowVideoOutput::WindowVideoOutput(MediaPlayer *player, QWidget *parent)
    : QWidget(parent), m_player(player), m_window(new QWindow), m_mirror(this, &m_overlay) {
  // Nothing is painted under the video window: the window's backing store stays transparent here,
  // so that the mirror holds the widgets over the video alone.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  m_window->setObjectName(QStringLiteral("videoWindow"));
  m_window->setSurfaceType(QSurface::OpenGLSurface);
  // The widgets under the video (the click layer, the overlays) take the clicks, and the focus
  // stays with them.
  letInputPassThrough(*m_window);
  m_window->installEventFilter(this);
  QWidget *container = QWidget::createWindowContainer(m_window, this);
  container->setFocusPolicy(Qt::NoFocus);
  container->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(container);
  m_thread.setObjectName(QStringLiteral("video render"));

  if (!player) return;
  connect(player, &MediaPlayer::releasingCore, this, &WindowVideoOutput::releaseRenderContext);
  player->expectVideo(true);
  // From the event loop: a stream opened by the caller right after making this view goes to mpv
  // first, and opens while the OpenGL driver loads.
  QMetaObject::invokeMethod(this, &WindowVideoOutput::attach, Qt::QueuedConnection);
}

WindowVideoOutput::~WindowVideoOutput() {
  m_window->removeEventFilter(this);
  if (m_player) {
    if (m_attached) m_player->detachVideo();
    m_player->expectVideo(false);
  }
  releaseRenderContext();
  if (m_renderer) {
    QMetaObject::invokeMethod(m_renderer, &VideoRenderer::shutDown, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_renderer;
  }
}

void WindowVideoOutput::attach() {
  if (m_attached || !m_player || m_player->isDisposed()) return;
  if (!startRenderer()) {
    m_player->expectVideo(false);  // a stream waiting for the view plays without video
    return;
  }
  m_attached = m_player->attachVideo([this](mpv_handle *core) {
    bool made = false;
    QMetaObject::invokeMethod(
        m_renderer, [&] { made = m_renderer->createRenderContext(core); }, Qt::BlockingQueuedConnection);
    return made;
  });
}

bool WindowVideoOutput::startRenderer() {
  if (m_renderer) return true;
  noteOpenGlInUse();
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(m_window->requestedFormat());
  if (!context->create()) {
    qWarning("The video window has no OpenGL context; video is not shown.");
    return false;
  }
  // Until the window exists the context is made current on a surface of its own, so that mpv's
  // render output, and with it the first open, need not wait for the window to show.
  m_offscreen = new QOffscreenSurface(nullptr, this);
  m_offscreen->setFormat(context->format());
  m_offscreen->create();
  m_renderer = new VideoRenderer(m_window, m_offscreen, &m_overlay);
  context->moveToThread(&m_thread);
  m_renderer->moveToThread(&m_thread);
  m_thread.start();
  // The context goes over once both live on the render thread.
  QMetaObject::invokeMethod(
      m_renderer, [renderer = m_renderer, c = context.release()] { renderer->adoptContext(c); },
      Qt::BlockingQueuedConnection);
  connect(m_renderer, &VideoRenderer::frameShown, this, &WindowVideoOutput::frameShown);
  connect(&m_mirror, &OverlayMirror::changed, m_renderer, &VideoRenderer::scheduleDraw);
  sendSurface();
  return true;
}

void WindowVideoOutput::releaseRenderContext() {
  if (!std::exchange(m_attached, false)) return;
  QMetaObject::invokeMethod(m_renderer, &VideoRenderer::releaseRenderContext, Qt::BlockingQueuedConnection);
}

QImage WindowVideoOutput::grabFramebuffer() {
  if (!m_renderer) return {};
  QImage picture;
  QMetaObject::invokeMethod(
      m_renderer, [&] { picture = m_renderer->grab(); }, Qt::BlockingQueuedConnection);
  return picture;
}

void WindowVideoOutput::sendSurface() {
  // The overlay is followed only while the video can be seen.
  m_mirror.setActive(m_window->isExposed());
  if (!m_renderer) return;
  const qreal ratio = m_window->devicePixelRatio();
  const QSize pixels(static_cast<int>(std::lround(m_window->width() * ratio)),
                     static_cast<int>(std::lround(m_window->height() * ratio)));
  QMetaObject::invokeMethod(m_renderer, [r = m_renderer, pixels, created = m_window->handle() != nullptr,
                                         exposed = m_window->isExposed()] { r->setSurface(pixels, created, exposed); });
}

bool WindowVideoOutput::eventFilter(QObject *watched, QEvent *event) {
  if (watched != m_window) return false;
  switch (event->type()) {
    case QEvent::Expose:  // at once: the window system waits for an exposed window's content
    case QEvent::Resize:
      sendSurface();
      break;
    case QEvent::PlatformSurface:
      // The native window can go before the window object does (a window container destroys it
      // first): the render thread finishes any pass on it before it goes, and from then on takes
      // mpv's frames unseen until a new native window is exposed.
      if (m_renderer && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                            QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        m_mirror.setActive(false);
        QMetaObject::invokeMethod(m_renderer, &VideoRenderer::loseWindow, Qt::BlockingQueuedConnection);
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace kestrel
