// The kestrel executable on Linux: owns the top-level window and hands it to the app module.
#include <kestrel/build_settings.h>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "command_line.h"
#include "main.h"
#include "media/mpv_library.h"
#include "tool/qt_text.h"

namespace {

bool haveDisplay() {
  const QString platform = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
  if (!platform.isEmpty()) return true;  // the user chose one (offscreen, wayland, xcb...)
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

QStringList argumentList(int argc, char **argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

void print(std::FILE *stream, const QString &text) { std::fputs(text.toLocal8Bit().constData(), stream); }

}  // namespace

int main(int argc, char **argv) {
  using kestrel::CommandLine;
  // --version and --help need no display, so they are answered before Qt starts.
  switch (CommandLine::parse(argumentList(argc, argv)).action) {
    case CommandLine::Action::PrintVersion:
      print(stdout, CommandLine::versionText());
      return 0;
    case CommandLine::Action::PrintHelp:
      print(stdout, CommandLine::helpText());
      return 0;
    default:
      break;
  }
  if (!haveDisplay()) {
    std::fputs(
        "kestrel: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
        "Run it on a desktop, or headless with a virtual display:\n"
        "  xvfb-run -a build/host/linux/kestrel\n",
        stderr);
    return 1;
  }
  kestrel::mpv::loadInBackground();
  QApplication app(argc, argv);  // takes Qt's own options out of the arguments
  QApplication::setApplicationName(QStringLiteral("kestrel"));
  QApplication::setOrganizationName(QStringLiteral("com.tarnwick"));
  // The desktop entry's name: Wayland desktops match the window to its entry and icon by it.
  QGuiApplication::setDesktopFileName(kestrel::qs(kestrel::settings::kAppId));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/logo.png")));
  const CommandLine command = CommandLine::parse(QApplication::arguments());
  if (command.action == CommandLine::Action::Fail) {
    print(stderr, QStringLiteral("kestrel: %1 (try --help)\n").arg(command.error));
    return 2;
  }

  QWidget window;
  window.setWindowTitle(QStringLiteral("kestrel"));
  window.setGeometry(10, 10, 1280, 720);

  switch (kestrel::startApp(window, {command.playlistFile})) {
    case kestrel::StartResult::Started:
      break;
    case kestrel::StartResult::HandedOver:
      return 0;
    case kestrel::StartResult::MissingDependencies:
      return 1;
    case kestrel::StartResult::NoView:
      std::fputs("Failed to create view controller.\n", stderr);
      return 1;
  }
  return app.exec();
}
