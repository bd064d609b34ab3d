#pragma once

#include <QString>
#include <QStringList>

namespace kestrel {

// What the kestrel command line asks for: `kestrel [FILE]`, `kestrel --version`, `kestrel --help`.
struct CommandLine {
  enum class Action { Run, PrintVersion, PrintHelp, Fail };

  Action action = Action::Run;
  QString playlistFile;  // Run: the playlist file to open as an absolute path, "" for none
  QString error;         // Fail: what is wrong

  // `arguments` as the program got them, its own name first. --help and --version answer wherever
  // they stand, even among options unknown here: Qt's own (-platform...) are taken out only when
  // the application object is made, and these two are answered before that.
  static CommandLine parse(const QStringList &arguments);

  static QString versionText();  // "kestrel " and the build's version, then a newline
  static QString helpText();
};

}  // namespace kestrel
