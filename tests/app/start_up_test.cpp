/*
 * Runs the built application as a child process with a fake libmpv placed where the loader finds
 * it first, once for each fake library. It checks that the process stops normally with exit code 1
 * and prints the dependency message on standard error.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace kestrel {
namespace {

// The real executable with a broken libmpv found first: on the library path on Linux; on Windows,
// beside a copy of the executable and the app module, where Windows looks first.
TEST(StartUp, WithoutAUsableLibmpvTheAppSaysSoAndEnds) {
  struct Case {
    const char *what;
    const char *library;
  } cases[] = {{"a libmpv without its functions", KESTREL_FAKE_MPV_BARE},
               {"a libmpv of an older client API", KESTREL_FAKE_MPV_OLD_API}};
  for (const Case &c : cases) {
    QTemporaryDir libraries;
    QString program = QStringLiteral(KESTREL_BINARY);
#ifdef _WIN32
    // Windows looks for the library beside the executable, so the fake is copied under the name
    // the loader asks for, next to copies of the executable and app.dll, and that copy is the
    // program run.
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(c.library), libraries.filePath(QStringLiteral("libmpv-2.dll"))));
    const QFileInfo real(program);
    for (const QString &file : {real.fileName(), QStringLiteral("app.dll")})
      ASSERT_TRUE(QFile::copy(real.dir().filePath(file), libraries.filePath(file))) << file.toStdString();
    program = libraries.filePath(real.fileName());
#else
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(c.library), libraries.filePath(QStringLiteral("libmpv.so.2"))));
#endif
    QTemporaryDir home;
    QProcess kestrel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The Linux loader reads this path; on Windows the copied executable's own folder serves
    // instead.
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), libraries.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Home and data folders point at an empty temporary directory, so the run starts with no saved
    // state.
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    kestrel.setProcessEnvironment(environment);
    kestrel.start(program, {});
    ASSERT_TRUE(kestrel.waitForFinished(30000)) << c.what;
    EXPECT_EQ(kestrel.exitStatus(), QProcess::NormalExit) << c.what;
    EXPECT_EQ(kestrel.exitCode(), 1) << c.what;
    // Carriage returns are removed so Windows line endings match the expected text, which uses
    // bare line feeds.
    const std::string errors = kestrel.readAllStandardError().replace('\r', QByteArray()).toStdString();
    EXPECT_NE(errors.find("  Kestrel cannot start: one or more required\n"
                          "  dependencies cannot be found (libmpv could not be\n"
                          "  created). Install libmpv and try again.\n"),
              std::string::npos)
        << c.what << ":\n"
        << errors;
  }
}

}  // namespace
}  // namespace kestrel
