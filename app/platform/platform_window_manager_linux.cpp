/*
 * The Linux window manager is Qt's own, and the DPI comes from the primary screen because monitors
 * have no handle here.
 */
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/platform_window_manager.h"
#include "platform/qt_window_manager.h"

namespace kestrel {

WindowManager *createPlatformWindowManager(QWidget *root) { return new QtWindowManager(root); }

unsigned int monitorDpi(intptr_t) {
  const QScreen *screen =
      qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  // 96 scaled by the pixel ratio, so a ratio of 1.5 gives 144; with no GUI application or no
  // screen the answer is 96.
  return static_cast<unsigned int>(std::lround(96 * (screen ? screen->devicePixelRatio() : 1.0)));
}

}  // namespace kestrel
