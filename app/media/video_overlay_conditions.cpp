#include "media/video_overlay_conditions.h"

#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace kestrel {

VideoDrawing platformVideoDrawing() {
#ifdef Q_OS_WIN
  return VideoDrawing::InAppWindow;
#else
  return VideoDrawing::OwnWindow;
#endif
}

void prepareApplicationForVideo() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

bool platformShowsVideo() {
  const QString platform = QGuiApplication::platformName();
  return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

void prepareWindowForVideoOverlays(QWidget &window, VideoDrawing drawing) {
  if (drawing == VideoDrawing::InAppWindow) {
    // Qt makes a window an OpenGL one when it holds an OpenGL widget as it is made. This one is
    // never shown, and so never makes a context of its own.
    auto *composition = new QOpenGLWidget(&window);
    composition->setObjectName(QStringLiteral("videoComposition"));
    composition->hide();
    return;
  }
  // The transparent background decides the native window's format, so it is set before the
  // window exists; set on a window that exists, it takes effect only when the window is made again.
  window.setAttribute(Qt::WA_TranslucentBackground);
}

QString videoOverlayProblem(const QWidget &window, VideoDrawing drawing) {
  if (!platformShowsVideo()) return {};
  QStringList missing;
  const QWindow *native = window.windowHandle();
  if (drawing == VideoDrawing::InAppWindow) {
    if (native && native->surfaceType() != QSurface::OpenGLSurface)
      missing << QStringLiteral("the window was not made as an OpenGL window");
  } else {
    if (!window.testAttribute(Qt::WA_TranslucentBackground))
      missing << QStringLiteral("the window is not translucent");
    else if (!native || !native->format().hasAlpha())
      missing << QStringLiteral("the window was made without alpha (made before it was set translucent)");
    if (native && native->surfaceType() != QSurface::RasterSurface &&
        native->surfaceType() != QSurface::RasterGLSurface)
      missing << QStringLiteral("the window is not drawn into a raster backing store");
  }
  if (missing.isEmpty()) return {};
  return QStringLiteral("The widgets over the video cannot be shown: ") + missing.join(QStringLiteral("; ")) +
         QLatin1Char('.');
}

}  // namespace kestrel
