#include "media/opengl_warm_up.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QTimer>

namespace kestrel {
namespace {

// Late enough for the first page to be on screen and taking keys.
constexpr int kAfterFirstPageMs = 300;

bool g_inUse = false;  // UI thread only

}  // namespace

void warmUpOpenGl() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QStringLiteral("offscreen") || platform == QStringLiteral("minimal")) return;
  QTimer::singleShot(kAfterFirstPageMs, qApp, [] {
    if (g_inUse) return;
    QOpenGLContext context;
    context.create();
  });
}

void noteOpenGlInUse() { g_inUse = true; }

}  // namespace kestrel
