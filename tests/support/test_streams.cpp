#include "test_streams.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <tuple>

namespace kestrel::test {
namespace {

// `source` is an ffmpeg source filter with its first options, `filters` what follows it. Returns an
// error text, empty on success.
QString makeStream(const QString &ffmpeg, const QString &source, const QString &filters, int seconds,
                   const QString &file) {
  const QString duration = QString::number(seconds);
  const QStringList arguments = {QStringLiteral("-hide_banner"),
                                 QStringLiteral("-loglevel"),
                                 QStringLiteral("error"),
                                 QStringLiteral("-y"),
                                 QStringLiteral("-f"),
                                 QStringLiteral("lavfi"),
                                 QStringLiteral("-i"),
                                 source + QStringLiteral(":size=160x90:rate=25:duration=") + duration + filters,
                                 QStringLiteral("-f"),
                                 QStringLiteral("lavfi"),
                                 QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:duration=") + duration,
                                 QStringLiteral("-c:v"),
                                 QStringLiteral("mpeg2video"),
                                 QStringLiteral("-q:v"),
                                 QStringLiteral("4"),
                                 QStringLiteral("-c:a"),
                                 QStringLiteral("mp2"),
                                 QStringLiteral("-f"),
                                 QStringLiteral("mpegts"),
                                 file};
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(ffmpeg, arguments);
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return QStringLiteral("ffmpeg failed making %1: %2").arg(file, QString::fromLocal8Bit(process.readAll()));
  return {};
}

TestStreams make() {
  static QTemporaryDir folder;
  TestStreams streams;
  const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (ffmpeg.isEmpty()) {
    streams.error = QStringLiteral("ffmpeg is not installed (scripts/install-deps.sh installs it)");
    return streams;
  }
  if (!folder.isValid()) {
    streams.error = QStringLiteral("no temporary folder: ") + folder.errorString();
    return streams;
  }
  streams.bars = folder.filePath(QStringLiteral("bars.ts"));
  streams.red = folder.filePath(QStringLiteral("red.ts"));
  streams.blue = folder.filePath(QStringLiteral("blue.ts"));
  const QString lowerHalfYellow = QStringLiteral(",drawbox=x=0:y=45:w=160:h=45:color=yellow:t=fill");
  for (const auto &[source, filters, seconds, file] :
       {std::tuple{QStringLiteral("testsrc=decimals=0"), QString(), 2, streams.bars},
        std::tuple{QStringLiteral("color=c=red"), QString(), 60, streams.red},
        std::tuple{QStringLiteral("color=c=blue"), lowerHalfYellow, 3, streams.blue}}) {
    streams.error = makeStream(ffmpeg, source, filters, seconds, file);
    if (!streams.error.isEmpty()) break;
  }
  return streams;
}

}  // namespace

const TestStreams &testStreams() {
  static const TestStreams streams = make();
  return streams;
}

}  // namespace kestrel::test
