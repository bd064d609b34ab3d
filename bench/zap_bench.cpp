// Zap time: from the release of Down to the next channel playing from its first frame (mpv's
// "playback-restart") and, where the platform shows video, to that channel's first frame on
// screen. Measured against the mpv program on the same addresses in the same run: mpv kept running
// and told to load each address over its IPC socket (the like-for-like zap), and mpv started from
// the command line for each address (process start to playback-restart).
//
// Usage: zap_bench [--zaps N] [--mpv-option OPTION]... URL URL [URL...]
// --mpv-option hands an option to the mpv program as well ("--hwdec=auto-safe").
// Serve the addresses from another process; bench/zap_time.sh makes the streams, serves them and
// runs this headless and under Xvfb.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "atv/tv_player.h"
#include "bench_support.h"
#include "common/navigator.h"
#include "media/media_player.h"
#include "media/mpv_names.h"
#include "media/video_view.h"

using namespace kestrel;
using kestrel::bench::median;
using kestrel::bench::waitUntil;

namespace {

constexpr int kSettleMs = 800;        // each channel plays this long before the next zap
constexpr int kZapTimeoutMs = 15000;  // a zap slower than this counts as a failure

double msSince(const QElapsedTimer &clock, qint64 startNs) {
  return static_cast<double>(clock.nsecsElapsed() - startNs) / 1e6;
}

bool hasDisplay() {
  const QString platform = QGuiApplication::platformName();
  return platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal");
}

// Options that give the mpv program the app engine's work: no configuration files, scripts or
// sound device; headless no video output and no video track (the app's engine has neither
// without a video view); with a display a window of the app's size drawn with OpenGL, allowed on
// a software renderer as the app's video view is (mpv would otherwise fall back to a cheaper
// non-OpenGL output there).
QStringList extraMpvOptions;  // --mpv-option

QStringList mpvBaseArguments() {
  QStringList arguments = {QStringLiteral("--no-config"), QStringLiteral("--ao=null"), QStringLiteral("--ytdl=no"),
                           QStringLiteral("--load-scripts=no"), QStringLiteral("--osc=no")};
  arguments << extraMpvOptions;
  if (hasDisplay())
    arguments << QStringLiteral("--geometry=1280x720") << QStringLiteral("--vo=gpu") << QStringLiteral("--gpu-sw=yes");
  else
    arguments << QStringLiteral("--vo=null") << QStringLiteral("--vid=no");
  return arguments;
}

// The app engine's own options (those that do not choose the output or the start state), for an
// mpv program that does the app engine's work.
QStringList appEngineOptions(const QString &cacheDir) {
  static const std::vector<std::string> skipped = {mpv::kVid, mpv::kVo, mpv::kIdle, mpv::kPause, mpv::kConfig};
  QStringList options;
  for (const auto &option : mpv::kCreationOptions) {
    if (option.in == mpv::OptionIn::NewerMpv || std::find(skipped.begin(), skipped.end(), option.name) != skipped.end())
      continue;
    options << QStringLiteral("--%1=%2").arg(QLatin1String(option.name), QLatin1String(option.value));
  }
  QDir().mkpath(cacheDir);
  options << QStringLiteral("--%1=%2").arg(QLatin1String(mpv::kCacheDir), cacheDir);
  if (hasDisplay()) options << QStringLiteral("--%1=%2").arg(QLatin1String(mpv::kHwdec), QLatin1String(mpv::kAutoSafe));
  return options;
}

struct PlayerTimes {
  std::vector<double> restart;
  std::vector<double> frame;
};

// The app's player zapping down through the stored channels.
std::optional<PlayerTimes> measurePlayer(int zaps) {
  TvPlayer::setAudioOutput(MediaPlayer::AudioOutput::Discard);
  QWidget window;
  window.resize(1280, 720);
  auto *navigator = new Navigator(&window);
  navigator->resize(window.size());
  navigator->push(new QWidget);
  auto *player = new TvPlayer;
  navigator->push(player);
  window.show();
  MediaPlayer *media = player->player();
  auto *view = player->findChild<VideoView *>();
  if (hasDisplay() && !view) std::fprintf(stderr, "no video view on this display: frames are not timed\n");

  QElapsedTimer clock;
  clock.start();
  qint64 startedAt = -1;
  qint64 restartAt = -1;
  qint64 frameAt = -1;
  QObject::connect(media, &MediaPlayer::playingChanged, [&](bool playing) {
    if (playing && startedAt < 0) startedAt = clock.nsecsElapsed();
  });
  QObject::connect(media, &MediaPlayer::playbackRestarted, [&] {
    if (restartAt < 0) restartAt = clock.nsecsElapsed();
  });
  if (view) {
    QObject::connect(view, &VideoView::frameShown, [&] {
      if (startedAt >= 0 && frameAt < 0) frameAt = clock.nsecsElapsed();
    });
  }
  const auto zapDone = [&] { return restartAt >= 0 && (!view || frameAt >= 0); };
  if (!waitUntil(zapDone, kZapTimeoutMs)) {
    std::fprintf(stderr, "the first channel did not play\n");
    return std::nullopt;
  }

  PlayerTimes times;
  for (int zap = 0; zap < zaps; ++zap) {
    waitUntil([] { return false; }, kSettleMs);
    startedAt = restartAt = frameAt = -1;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(player, &press);
    const qint64 releasedAt = clock.nsecsElapsed();
    QCoreApplication::sendEvent(player, &release);
    if (!waitUntil(zapDone, kZapTimeoutMs)) {
      std::fprintf(stderr, "zap %d did not play\n", zap + 1);
      return std::nullopt;
    }
    times.restart.push_back(static_cast<double>(restartAt - releasedAt) / 1e6);
    if (view) times.frame.push_back(static_cast<double>(frameAt - releasedAt) / 1e6);
  }
  delete navigator;  // stops and releases the player before mpv itself is measured
  return times;
}

// The mpv program kept running, loading one address after another through its IPC socket: from
// the loadfile command to its playback-restart event.
std::optional<std::vector<double>> measureMpvZaps(const QStringList &urls, int zaps, const QStringList &options) {
  QTemporaryDir folder;
  const QString socketPath = folder.filePath(QStringLiteral("mpv.sock"));
  QProcess mpv;
  mpv.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QStringList arguments = mpvBaseArguments() + options;
  arguments << QStringLiteral("--idle=yes") << QStringLiteral("--keep-open=yes") << QStringLiteral("--really-quiet")
            << QStringLiteral("--input-ipc-server=") + socketPath;
  if (hasDisplay()) arguments << QStringLiteral("--force-window=yes");
  mpv.start(QStringLiteral("mpv"), arguments);
  if (!mpv.waitForStarted()) {
    std::fprintf(stderr, "mpv did not start: install it (apt-get install mpv)\n");
    return std::nullopt;
  }
  QLocalSocket socket;
  const bool connected = waitUntil(
      [&] {
        if (socket.state() == QLocalSocket::ConnectedState) return true;
        socket.abort();
        socket.connectToServer(socketPath);
        return socket.waitForConnected(50);
      },
      10000);
  if (!connected) {
    std::fprintf(stderr, "mpv's IPC socket did not open\n");
    return std::nullopt;
  }

  QElapsedTimer clock;
  clock.start();
  qint64 restartAt = -1;
  QByteArray pending;
  QObject::connect(&socket, &QLocalSocket::readyRead, [&] {
    pending += socket.readAll();
    for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
      const QByteArray line = pending.left(end);
      pending.remove(0, end + 1);
      if (line.contains("\"event\":\"playback-restart\"") && restartAt < 0) restartAt = clock.nsecsElapsed();
    }
  });
  const auto load = [&](const QString &url) {
    restartAt = -1;
    const QJsonArray command = {QStringLiteral("loadfile"), url, QStringLiteral("replace")};
    const qint64 sentAt = clock.nsecsElapsed();
    socket.write(QJsonDocument(QJsonObject{{QStringLiteral("command"), command}}).toJson(QJsonDocument::Compact) +
                 '\n');
    socket.flush();
    return sentAt;
  };

  std::vector<double> times;
  load(urls.first());
  bool ok = waitUntil([&] { return restartAt >= 0; }, kZapTimeoutMs);
  for (int zap = 0; ok && zap < zaps; ++zap) {
    waitUntil([] { return false; }, kSettleMs);
    const qint64 sentAt = load(urls[(zap + 1) % urls.size()]);
    ok = waitUntil([&] { return restartAt >= 0; }, kZapTimeoutMs);
    if (ok) times.push_back(static_cast<double>(restartAt - sentAt) / 1e6);
  }
  socket.write("{\"command\":[\"quit\"]}\n");
  socket.flush();
  if (!mpv.waitForFinished(5000)) mpv.kill();
  if (!ok) {
    std::fprintf(stderr, "mpv did not play an address\n");
    return std::nullopt;
  }
  return times;
}

// `mpv URL` started from the command line: from the process start to its "playback restart
// complete" message.
std::optional<std::vector<double>> measureMpvStarts(const QStringList &urls, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    QProcess mpv;
    mpv.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments = mpvBaseArguments();
    arguments << QStringLiteral("--msg-level=all=no,cplayer=v") << urls[(run + 1) % urls.size()];
    QByteArray output;
    bool restarted = false;
    QObject::connect(&mpv, &QProcess::readyRead, [&] {
      output += mpv.readAll();
      restarted = restarted || output.contains("playback restart complete");
    });
    QElapsedTimer clock;
    clock.start();
    mpv.start(QStringLiteral("mpv"), arguments);
    const bool ok = waitUntil([&] { return restarted; }, kZapTimeoutMs);
    const double elapsed = msSince(clock, 0);
    mpv.kill();
    mpv.waitForFinished();
    if (!ok) {
      std::fprintf(stderr, "mpv from the command line did not play: %s\n", output.constData());
      return std::nullopt;
    }
    times.push_back(elapsed);
  }
  return times;
}

void printRow(const char *what, const std::vector<double> &times) {
  std::printf("  %-58s median %7.1f ms  (best %.1f, worst %.1f, %zu zaps)\n", what, median(times),
              *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
              times.size());
}

}  // namespace

int main(int argc, char **argv) {
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  qputenv("XDG_CACHE_HOME", data.filePath(QStringLiteral("cache")).toUtf8());
  QApplication app(argc, argv);

  int zaps = 25;
  QStringList urls;
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == QStringLiteral("--zaps") && i + 1 < arguments.size())
      zaps = arguments[++i].toInt();
    else if (arguments[i] == QStringLiteral("--mpv-option") && i + 1 < arguments.size())
      extraMpvOptions << arguments[++i];
    else
      urls << arguments[i];
  }
  if (urls.size() < 2 || zaps < 1) {
    std::fprintf(stderr, "usage: zap_bench [--zaps N] [--mpv-option OPTION]... URL URL [URL...]\n");
    return 2;
  }

  std::string playlist = "#EXTM3U\n";
  for (qsizetype i = 0; i < urls.size(); ++i)
    playlist +=
        "#EXTINF:-1 group-title=\"Bench\",Channel " + std::to_string(i + 1) + "\n" + urls[i].toStdString() + "\n";
  bench::storePlaylistInUse(playlist);

  const std::optional<PlayerTimes> ours = measurePlayer(zaps);
  const std::optional<std::vector<double>> mpvZaps = measureMpvZaps(urls, zaps, {});
  const std::optional<std::vector<double>> mpvEngineZaps =
      measureMpvZaps(urls, zaps, appEngineOptions(data.filePath(QStringLiteral("mpv-cache"))));
  const std::optional<std::vector<double>> mpvStarts = measureMpvStarts(urls, zaps);
  if (!ours || !mpvZaps || !mpvEngineZaps || !mpvStarts) return 1;

  std::printf("zap time on %s, %lld channels, %d zaps each\n", qPrintable(QGuiApplication::platformName()),
              static_cast<long long>(urls.size()), zaps);
  printRow("kestrel: Down released -> playback-restart", ours->restart);
  if (!ours->frame.empty()) printRow("kestrel: Down released -> first frame on screen", ours->frame);
  if (!extraMpvOptions.isEmpty()) std::printf("  mpv program options: %s\n", qPrintable(extraMpvOptions.join(u' ')));
  printRow("mpv (running, IPC loadfile) -> playback-restart", *mpvZaps);
  printRow("mpv with the app engine's options, same", *mpvEngineZaps);
  printRow("mpv URL (command line, process start) -> playback-restart", *mpvStarts);
  std::printf("  ratio kestrel / mpv running (restart): %.2f\n", median(ours->restart) / median(*mpvZaps));
  std::printf("  ratio kestrel / mpv running with the app engine's options (restart): %.2f\n",
              median(ours->restart) / median(*mpvEngineZaps));
  std::printf("  ratio kestrel / mpv command line (restart): %.2f\n", median(ours->restart) / median(*mpvStarts));
  return 0;
}
