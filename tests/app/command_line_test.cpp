/*
 * Tests CommandLine::parse against a table of argument lists, then runs the built executable to
 * check its version and help texts, its exit codes and its messages on stdout and stderr. The
 * parse test moves into a temporary working folder so that relative file names resolve to a known
 * place, and it restores the previous folder at the end.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "../support/default_settings.h"
#include "support.h"

namespace kestrel {
namespace {

TEST(CommandLine, OneFileAtMostAndTheTwoAnswers) {
  QTemporaryDir cwd;
  const QString before = QDir::currentPath();
  // parse makes a relative FILE absolute against the current folder, so the folder is switched
  // first; an ASSERT failure here returns before anything else depends on it.
  ASSERT_TRUE(QDir::setCurrent(cwd.path()));
  // Taken after the switch, so the expected prefix is in the same form that parse will see.
  const QString here = QDir::currentPath() + u'/';
  using A = CommandLine::Action;
  // Expected file is empty unless the action is Run, and expected error is empty unless it is
  // Fail; after "--", even "--version" is read as a file name.
  struct Case {
    QStringList arguments;  // after the program's name
    A action;
    QString file;
    QString error;
  } cases[] = {
      {{}, A::Run, {}, {}},
      {{QStringLiteral("tv.m3u")}, A::Run, here + QStringLiteral("tv.m3u"), {}},
#ifdef _WIN32
      {{QStringLiteral("C:\\media\\lists\\tv.m3u")}, A::Run, QStringLiteral("C:/media/lists/tv.m3u"), {}},
#else
      {{QStringLiteral("/media/lists/tv.m3u")}, A::Run, QStringLiteral("/media/lists/tv.m3u"), {}},
#endif
      {{QStringLiteral("--"), QStringLiteral("--version")}, A::Run, here + QStringLiteral("--version"), {}},
      {{QStringLiteral("--version")}, A::PrintVersion, {}, {}},
      {{QStringLiteral("--help")}, A::PrintHelp, {}, {}},
      {{QStringLiteral("-h")}, A::PrintHelp, {}, {}},
      // Before Qt takes its own options out, they stand in front of the two answers.
      {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")},
       A::PrintVersion,
       {},
       {}},
      {{QStringLiteral("tv.m3u"), QStringLiteral("--bogus"), QStringLiteral("--help")}, A::PrintHelp, {}, {}},
      {{QStringLiteral("--bogus")}, A::Fail, {}, QStringLiteral("unknown option \"--bogus\"")},
      {{QStringLiteral("-")}, A::Fail, {}, QStringLiteral("unknown option \"-\"")},
      {{QStringLiteral("a.m3u"), QStringLiteral("b.m3u")},
       A::Fail,
       {},
       QStringLiteral("one FILE at most, but \"b.m3u\" follows it")},
      {{QString()}, A::Fail, {}, QStringLiteral("FILE is empty")},
  };
  for (const Case &c : cases) {
    // parse receives the full list, with the program's name first, as main would pass it.
    const CommandLine command = CommandLine::parse(QStringList{QStringLiteral("kestrel")} + c.arguments);
    // The joined arguments label any case that fails.
    const std::string trace = c.arguments.join(u' ').toStdString();
    EXPECT_EQ(command.action, c.action) << trace;
    EXPECT_EQ(command.playlistFile, c.file) << trace;
    EXPECT_EQ(command.error, c.error) << trace;
  }
  // Restored before the temporary folder is removed at the end of the scope.
  QDir::setCurrent(before);
}

// A run of -1 with err "did not end" marks a process that ran past the 30-second limit.
struct Finished {
  int exitCode;
  QString out;
  QString err;
};

// The real executable, with the offscreen display or none.
Finished runKestrel(const QStringList &arguments, bool withDisplay) {
  QProcess kestrel;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Inherited display settings are removed, so withDisplay alone decides whether Qt gets a
  // platform; without it the program has no display at all, which the version and help answers
  // must not need.
  for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    environment.remove(QString::fromLatin1(name));
  if (withDisplay) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  kestrel.setProcessEnvironment(environment);
  // KESTREL_BINARY must expand to a string literal naming the executable.
  kestrel.start(QStringLiteral(KESTREL_BINARY), arguments);
  if (!kestrel.waitForFinished(30000)) return {-1, {}, QStringLiteral("did not end")};
  // Windows' C library writes its lines with "\r\n".
  return {kestrel.exitCode(), QString::fromUtf8(kestrel.readAllStandardOutput().replace('\r', QByteArray())),
          QString::fromUtf8(kestrel.readAllStandardError().replace('\r', QByteArray()))};
}

TEST(CommandLine, TheExecutableAnswersVersionAndHelpWithoutADisplay) {
  KESTREL_REQUIRE_DEFAULT_VERSION();
  const Finished version = runKestrel({QStringLiteral("--version")}, false);
  EXPECT_EQ(version.exitCode, 0);
  // The executable's output and versionText must match exactly, the trailing newline included.
  EXPECT_EQ(version.out, QStringLiteral("kestrel 1.30.1+1301\n"));
  EXPECT_EQ(version.err, QString());
  EXPECT_EQ(CommandLine::versionText(), QStringLiteral("kestrel 1.30.1+1301\n"));

  const Finished help = runKestrel({QStringLiteral("--help")}, false);
  EXPECT_EQ(help.exitCode, 0);
  // Help must start with the usage line and name each option and both playlist extensions.
  EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: kestrel [FILE]\n"))) << help.out.toStdString();
  for (const char *word : {"FILE", "--help", "--version", ".m3u", ".txt"})
    EXPECT_TRUE(help.out.contains(QString::fromLatin1(word))) << word;
}

TEST(CommandLine, TheExecutableRefusesWhatItDoesNotKnow) {
  // Runs here get the offscreen display. Each must exit with 2, write nothing to stdout, and end
  // stderr with the message and the hint to try --help; earlier stderr lines are allowed.
  struct Case {
    QStringList arguments;
    QString error;
  } cases[] = {
      {{QStringLiteral("--bogus")}, QStringLiteral("kestrel: unknown option \"--bogus\" (try --help)\n")},
#ifndef _WIN32  // the Windows host gives Qt no arguments: the file names stay Unicode
      // Qt's own options are taken out before: only ours is unknown.
      {{QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--bogus")},
       QStringLiteral("kestrel: unknown option \"--bogus\" (try --help)\n")},
#endif
      {{QStringLiteral("a.m3u"), QStringLiteral("b.m3u")},
       QStringLiteral("kestrel: one FILE at most, but \"b.m3u\" follows it (try --help)\n")},
  };
  for (const Case &c : cases) {
    const Finished run = runKestrel(c.arguments, true);
    EXPECT_EQ(run.exitCode, 2) << c.arguments.join(u' ').toStdString();
    EXPECT_EQ(run.out, QString());
    EXPECT_TRUE(run.err.endsWith(c.error)) << run.err.toStdString();
  }
}

}  // namespace
}  // namespace kestrel
