/*
 * Disables the native window with EnableWindow, and an event filter owned by the QWindow disables
 * it again each time Qt creates a new native surface, as the disabled state belongs to the native
 * window rather than the QWindow.
 */
#include <windows.h>

#include <QObject>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include "platform/input_pass_through.h"

namespace kestrel {
namespace {

// Disables each native window made for the window it watches.
class DisableNativeWindow : public QObject {
 public:
  explicit DisableNativeWindow(QWindow *window) : QObject(window) {}

  static void apply(QWindow &window) {
    // handle() is checked first because winId() would create a native window that does not exist
    // yet.
    if (window.handle()) EnableWindow(reinterpret_cast<HWND>(window.winId()), FALSE);
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
      apply(*static_cast<QWindow *>(watched));
    return false;
  }
};

}  // namespace

void letInputPassThrough(QWindow &window) {
  window.setFlag(Qt::WindowDoesNotAcceptFocus);
  window.installEventFilter(new DisableNativeWindow(&window));
  DisableNativeWindow::apply(window);
}

}  // namespace kestrel
