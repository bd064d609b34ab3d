/*
 * Turns the program's argument list into one action: run with an optional playlist file, print the
 * help or the version, or fail with a message. parse walks the arguments once, and the two text
 * functions give what the caller prints for the print actions.
 */
#include "command_line.h"

#include <kestrel/build_settings.h>
#include <QFileInfo>

#include "tool/qt_text.h"

namespace kestrel {

CommandLine CommandLine::parse(const QStringList &arguments) {
  CommandLine command;
  bool optionsEnded = false;
  // Starts at 1 to skip the program's own name, so an argument list of that name alone gives Run
  // with no file.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString &argument = arguments[i];
    if (!optionsEnded && (argument == u"--help" || argument == u"-h")) return {Action::PrintHelp, {}, {}};
    if (!optionsEnded && argument == u"--version") return {Action::PrintVersion, {}, {}};
    // After the first failure its message is kept and later arguments only count as --help or
    // --version. For example, "kestrel -x a b" fails on "-x", not on "b".
    if (command.action == Action::Fail) continue;  // only --help and --version are still looked for
    // After "--", a name such as "-list.m3u" is taken as FILE, and so is a second "--".
    if (!optionsEnded && argument == u"--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.startsWith(u'-')) {
      command = {Action::Fail, {}, QStringLiteral("unknown option \"%1\"").arg(argument)};
    } else if (!command.playlistFile.isEmpty()) {
      command = {Action::Fail, {}, QStringLiteral("one FILE at most, but \"%1\" follows it").arg(argument)};
    } else if (argument.isEmpty()) {
      command = {Action::Fail, {}, QStringLiteral("FILE is empty")};
    } else {
      // A relative name is resolved against the working directory at the time of parsing.
      command.playlistFile = QFileInfo(argument).absoluteFilePath();
    }
  }
  return command;
}

QString CommandLine::versionText() { return QStringLiteral("kestrel ") + qs(settings::kVersion) + u'\n'; }

QString CommandLine::helpText() {
  return QStringLiteral(
      "Usage: kestrel [FILE]\n"
      "\n"
      "Plays live TV from IPTV playlists.\n"
      "\n"
      "  FILE        an M3U playlist or a plain channel list (.m3u or .txt) to play: it is added\n"
      "              to the saved playlists under the file's name, with the checks of adding a\n"
      "              file on the playlists page; a file saved before is played again instead\n"
      "  --help      show this text and exit\n"
      "  --version   print the version and exit\n"
      "\n"
      "Qt's own options, such as -platform offscreen, are accepted too.\n");
}

}  // namespace kestrel
