// The kestrel executable on Linux: owns the top-level window and hands it to the app module.
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "main.h"

namespace {

bool haveDisplay() {
  const QString platform = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
  if (!platform.isEmpty()) return true;  // the user chose one (offscreen, wayland, xcb...)
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char **argv) {
  if (!haveDisplay()) {
    std::fputs(
        "kestrel: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
        "Run it on a desktop, or headless with a virtual display:\n"
        "  xvfb-run -a build/host/linux/kestrel\n",
        stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kestrel"));
  QApplication::setOrganizationName(QStringLiteral("com.tarnwick"));

  QWidget window;
  window.setWindowTitle(QStringLiteral("kestrel"));
  window.setGeometry(10, 10, 1280, 720);

  switch (kestrel::startApp(window)) {
    case kestrel::StartResult::Started:
      break;
    case kestrel::StartResult::MissingDependencies:
      return 1;
    case kestrel::StartResult::NoView:
      std::fputs("Failed to create view controller.\n", stderr);
      return 1;
  }
  return app.exec();
}
