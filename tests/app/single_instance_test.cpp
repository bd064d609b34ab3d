#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "store/playback_state.h"
#include "store/preference_store.h"
#include "support.h"

namespace kestrel {
namespace {

using testing::waitUntil;

#ifdef _WIN32
// Windows keeps the store in the user's roaming application data, which no environment setting
// moves: the user's own store is put aside for the test and put back after it.
QString storeFolder() {
  return QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA")) + QStringLiteral("/com.tarnwick/kestrel");
}
#endif

// The real executable, started on one profile (a data folder and a private runtime folder of the
// test's own) as the desktop starts it for a playlist file.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid() && runtime.isValid());
#ifdef _WIN32
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("APPDATA"));
    ASSERT_FALSE(QFileInfo::exists(storeFolder() + kPutAside)) << "left by an earlier run: put it back first";
    if (QFileInfo::exists(storeFolder())) {
      ASSERT_TRUE(QDir().rename(storeFolder(), storeFolder() + kPutAside));
    }
    storeTaken = true;
#endif
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char *name : {"first", "second"}) {
      QFile file(home.filePath(QString::fromLatin1(name) + QStringLiteral(".m3u")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // Different bytes: a file with the bytes of a saved one counts as that one.
      file.write("#EXTM3U\n#EXTINF:-1," + QByteArray(name) + "\nhttp://127.0.0.1:1/" + QByteArray(name) + ".ts\n");
    }
  }

#ifdef _WIN32
  void TearDown() override {
    if (!storeTaken) return;
    QDir(storeFolder()).removeRecursively();
    if (QFileInfo::exists(storeFolder() + kPutAside)) {
      EXPECT_TRUE(QDir().rename(storeFolder() + kPutAside, storeFolder()));
    }
  }
  static inline const QString kPutAside = QStringLiteral(".put-aside-by-tests");
  bool storeTaken = false;  // the test's own store is in the user's place
#endif

  void start(QProcess &process, const QStringList &arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
#ifdef _WIN32  // the host's window holds the platform's own window: not the offscreen one the tests use
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
#else
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#endif
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.start(QStringLiteral(KESTREL_BINARY), arguments);
    ASSERT_TRUE(process.waitForStarted());
  }

  // The names of the saved playlists, as the store file on disk holds them.
  std::vector<std::string> savedNames() {
#ifdef _WIN32
    const std::filesystem::path file = (storeFolder() + QStringLiteral("/preferences.json")).toStdWString();
#else
    const std::filesystem::path file =
        home.filePath(QStringLiteral("data/com.tarnwick/kestrel/preferences.json")).toStdString();
#endif
    if (!std::filesystem::exists(file)) return {};
    std::vector<std::string> names;
    for (const MyChannelList &list : playback_state::readMyChannelLists(PreferenceStore(file)))
      names.push_back(list.name.value_or(std::string()));
    return names;
  }

  bool savedAre(const std::vector<std::string> &expected) {
    return waitUntil([&] { return savedNames() == expected; }, 30000);
  }

  QTemporaryDir home;
  QTemporaryDir runtime;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsFileToTheRunningOneAndEnds) {
  QProcess first;
  start(first, {QStringLiteral("first.m3u")});
  ASSERT_TRUE(savedAre({"first"})) << first.readAllStandardError().toStdString();

  struct Case {
    const char *what;
    QStringList arguments;
    std::vector<std::string> saved;
  } cases[] = {
      {"a playlist file", {QStringLiteral("second.m3u")}, {"first", "second"}},
      {"no file: the running one comes to the front", {}, {"first", "second"}},
      {"a file already saved", {QStringLiteral("first.m3u")}, {"first", "second"}},
  };
  for (const Case &c : cases) {
    QProcess later;
    start(later, c.arguments);
    ASSERT_TRUE(later.waitForFinished(10000)) << c.what;
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit) << c.what;
    EXPECT_EQ(later.exitCode(), 0) << c.what;
    EXPECT_TRUE(savedAre(c.saved)) << c.what;
    EXPECT_EQ(first.state(), QProcess::Running) << c.what;
  }
  first.kill();
  first.waitForFinished();
}

// A first one that crashed leaves its channel behind; the next start takes it over instead of
// handing its file to no one.
TEST_F(SingleInstanceTest, AChannelLeftByACrashDoesNotBlockTheNextStart) {
#ifdef _WIN32
  GTEST_SKIP() << "a named pipe ends with the process that made it: a crash leaves nothing behind on Windows";
#endif
  QProcess crashed;
  start(crashed, {});
  ASSERT_TRUE(waitUntil([&] { return !QDir(runtime.path()).entryList(QDir::System).isEmpty(); }, 30000))
      << "the channel was made";
  crashed.kill();
  crashed.waitForFinished();

  QProcess next;
  start(next, {QStringLiteral("second.m3u")});
  EXPECT_TRUE(savedAre({"second"})) << next.readAllStandardError().toStdString();
  EXPECT_EQ(next.state(), QProcess::Running);
  QProcess later;
  start(later, {});
  ASSERT_TRUE(later.waitForFinished(10000));
  EXPECT_EQ(later.exitCode(), 0) << "handed to the new first one";
  next.kill();
  next.waitForFinished();
}

}  // namespace
}  // namespace kestrel
