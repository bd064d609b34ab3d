#include "media/opengl_warm_up.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QTimer>

#include "media/video_overlay_conditions.h"

namespace kestrel {
namespace {

// Late enough for the first page to be on screen and taking keys.
constexpr int kAfterFirstPageMs = 300;

bool g_inUse = false;  // UI thread only

}  // namespace

void warmUpOpenGl() {
  if (!platformShowsVideo()) return;
  QTimer::singleShot(kAfterFirstPageMs, qApp, [] {
    if (g_inUse) return;
    QOpenGLContext context;
    context.create();
  });
}

void noteOpenGlInUse() { g_inUse = true; }

}  // namespace kestrel
