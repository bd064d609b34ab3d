#include "test_streams.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace kestrel::test {
namespace {

// KESTREL_TEST_STREAMS names a folder where make_test_streams.sh has made them already (the
// Windows stage does, as a program under Wine cannot start ffmpeg); otherwise the script makes them
// now into a folder that goes when the program ends.
QString streamFolder(QString &error) {
  if (const QString ready = qEnvironmentVariable("KESTREL_TEST_STREAMS"); !ready.isEmpty()) return ready;
  static QTemporaryDir folder;
  if (!folder.isValid()) {
    error = QStringLiteral("no temporary folder: ") + folder.errorString();
    return {};
  }
  if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
    error = QStringLiteral("ffmpeg is not installed (scripts/install-deps.sh installs it)");
    return {};
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("bash"), {QStringLiteral(KESTREL_MAKE_TEST_STREAMS), folder.path()});
  if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    error = QStringLiteral("making the test streams failed: ") + QString::fromLocal8Bit(process.readAll());
  return folder.path();
}

TestStreams make() {
  TestStreams streams;
  const QDir folder(streamFolder(streams.error));
  if (!streams.error.isEmpty()) return streams;
  streams.bars = folder.filePath(QStringLiteral("bars.ts"));
  streams.red = folder.filePath(QStringLiteral("red.ts"));
  streams.blue = folder.filePath(QStringLiteral("blue.ts"));
  streams.hls = folder.filePath(QStringLiteral("hls"));
  for (const QString &file : {streams.bars, streams.red, streams.blue, streams.hls + QStringLiteral("/index.m3u8"),
                              streams.hls + QStringLiteral("/key.bin")}) {
    if (!QFileInfo(file).isFile()) streams.error = file + QStringLiteral(" is missing");
  }
  return streams;
}

}  // namespace

const TestStreams &testStreams() {
  static const TestStreams streams = make();
  return streams;
}

}  // namespace kestrel::test
