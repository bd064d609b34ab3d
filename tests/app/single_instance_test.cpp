#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

// The real executable, started on one profile (a data folder and a private runtime folder of the
// test's own) as the desktop starts it for a playlist file.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid() && runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char *name : {"first", "second"}) {
      QFile file(home.filePath(QString::fromLatin1(name) + QStringLiteral(".m3u")));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // Different bytes: a file with the bytes of a saved one counts as that one.
      file.write("#EXTM3U\n#EXTINF:-1," + QByteArray(name) + "\nhttp://127.0.0.1:1/" + QByteArray(name) + ".ts\n");
    }
  }

  void start(QProcess &process, const QStringList &arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
    const std::filesystem::path file =
        home.filePath(QStringLiteral("data/com.tarnwick/kestrel/preferences.json")).toStdString();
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
