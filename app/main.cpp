#include "main.h"

#include <mpv/client.h>

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <clocale>
#include <cstdio>

#include "common/theme.h"
#include "my_app.h"
#include "platform/qt_window_manager.h"
#include "platform/remote_keys.h"
#include "platform/wake_lock.h"

namespace kestrel {
namespace {

bool mediaEngineAvailable() {
  std::setlocale(LC_NUMERIC, "C");  // libmpv refuses to start under other numeric locales
  mpv_handle *probe = mpv_create();
  if (!probe) return false;
  mpv_terminate_destroy(probe);
  return true;
}

}  // namespace

StartResult startApp(QWidget &window) {
  theme::apply(*qApp);
  installRemoteKeyMapping(*qApp);
  if (!mediaEngineAvailable()) {
    std::fputs(
        "\n*******************************************************\n"
        "  Kestrel cannot start: one or more required\n"
        "  dependencies cannot be found (libmpv could not be\n"
        "  created). Install libmpv and try again.\n"
        "*******************************************************\n\n",
        stderr);
    return StartResult::MissingDependencies;
  }

  auto *windowManager = new QtWindowManager(&window);
  windowManager->setParent(&window);
  WindowManager::setInstance(windowManager);

  window.winId();  // the native window the root draws into
  if (!window.windowHandle()) return StartResult::NoView;
  auto *root = new MyApp;
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(root);

  // Shown once the root is laid out and can draw its first frame.
  QTimer::singleShot(0, windowManager, [windowManager] { windowManager->showWithStartOptions(); });
  WakeLock::instance().enable();
  return StartResult::Started;
}

}  // namespace kestrel
