#include "media/media_player.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "file_open_watch.h"
#include "media/stream_user_agent.h"
#include "reports.h"
#include "stream_server.h"
#include "test_streams.h"

namespace kestrel::test {
namespace {

constexpr int kWaitMs = 30000;  // generous: nothing here is about speed
constexpr char kUserAgent[] =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/13.0 "
    "Safari/605.1.15";

QString text(const char *latin1) { return QString::fromLatin1(latin1); }

HttpHeaders streamHeaders() { return {{text(userAgentHeader), text(streamUserAgent)}}; }

// No video view: mpv runs with vo=null and vid=no, as it does before a view attaches.
class MediaPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const TestStreams &streams = testStreams();
    ASSERT_TRUE(streams.error.isEmpty()) << streams.error.toStdString();
    ASSERT_TRUE(server.start());
    server.serveFile(QStringLiteral("/bars.ts"), streams.bars, "video/mp2t");
    server.serveFile(QStringLiteral("/red.ts"), streams.red, "video/mp2t");
    server.serveBody(QStringLiteral("/page.html"), "<!DOCTYPE html>\n<html><body>Not a stream.</body></html>\n",
                     "text/html");
    server.serveNothing(QStringLiteral("/silent.ts"));
    ASSERT_FALSE(player.isDisposed());
  }

  StreamServer server;
  MediaPlayer player{MediaPlayer::AudioOutput::Discard};
};

TEST_F(MediaPlayerTest, StartsWithTheEngineConfiguration) {
  const std::pair<const char *, const char *> expected[] = {
      {"vid", "no"},
      {"vo", "null"},
      {"ao", "null"},
      {"idle", "yes"},
      {"pause", "yes"},
      {"keep-open", "yes"},
      {"audio-display", "no"},
      {"audio-fallback-to-null", "yes"},
      {"network-timeout", "5.000000"},
      {"cache", "yes"},
      {"cache-on-disk", "yes"},
      {"demuxer-max-bytes", "67108864"},
      {"demuxer-max-back-bytes", "67108864"},
      // mpv keeps the value without the brackets that quote the whitelist's commas
      {"demuxer-lavf-o",
       "seg_max_retry=5,strict=experimental,allowed_extensions=ALL,"
       "protocol_whitelist=udp,rtp,tcp,tls,http,https,crypto"},
      {"scale", "bilinear"},
      {"dscale", "bilinear"},
      {"dither", "no"},
      {"correct-downscaling", "no"},
      {"linear-downscaling", "no"},
      {"sigmoid-upscaling", "no"},
      {"hdr-compute-peak", "no"},
      {"hr-seek", "yes"},
      {"hr-seek-framedrop", "no"},
      {"osd-level", "0"},
      {"sub-ass", "no"},
      {"sub-visibility", "no"},
      {"secondary-sub-visibility", "no"},
      {"subs-with-matching-audio", "yes"},
      {"config", "no"},
      {"input-default-bindings", "no"},
      {"input-vo-keyboard", "no"},
  };
  for (const auto &[name, value] : expected) EXPECT_EQ(player.propertyText(name), text(value)) << name;
  // Scripts are off where mpv can run them (Debian's is built with Lua); the Windows build's mpv
  // has no scripting, and so none of these options.
  for (const char *name :
       {"osc", "ytdl", "load-scripts", "load-stats-overlay", "load-osd-console", "load-auto-profiles"}) {
#ifdef Q_OS_WIN
    EXPECT_EQ(player.propertyText(name), QString()) << name;
#else
    EXPECT_EQ(player.propertyText(name), QStringLiteral("no")) << name;
#endif
  }

#ifdef Q_OS_WIN
  // Windows has no cache home to move: the local application data folder holds it.
  const QString cacheDir =
      QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA")) + QStringLiteral("/media_tests/cache/mpv");
#else
  const QString cacheDir = QFile::decodeName(qgetenv("XDG_CACHE_HOME")) + QStringLiteral("/media_tests/mpv");
#endif
  EXPECT_EQ(player.propertyText("cache-dir"), cacheDir);
  EXPECT_TRUE(QDir(cacheDir).exists());
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.isCompleted());
}

// What a stream that plays to its end reports, one open after another.
const QStringList kQuietRun = {QStringLiteral("playing true"), QStringLiteral("restarted"),
                               QStringLiteral("playing false"), QStringLiteral("completed true")};

TEST_F(MediaPlayerTest, PlaysAStreamToItsEndAndSendsTheStreamUserAgent) {
  Reports reports(player);
  player.open(server.url(QStringLiteral("/bars.ts")), streamHeaders());
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.isCompleted(); }, kWaitMs)) << reports.all.join(u'\n').toStdString();

  // With keep-open the end of the stream pauses and raises eof-reached; no error, no end of file.
  EXPECT_EQ(reports.all, kQuietRun);
  EXPECT_FALSE(player.isPlaying());

  const QList<StreamServer::Request> requests = server.requestsFor(QStringLiteral("/bars.ts"));
  ASSERT_FALSE(requests.isEmpty());
  for (const StreamServer::Request &request : requests)
    EXPECT_EQ(request.values("User-Agent"), QList<QByteArray>({QByteArray(kUserAgent)}));
}

TEST_F(MediaPlayerTest, DisposeWhilePlayingReportsNotPlayingAndEndsTheEngine) {
  Reports reports(player);
  player.open(server.url(QStringLiteral("/red.ts")), streamHeaders());
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports.all.contains(QStringLiteral("restarted")); }, kWaitMs))
      << reports.all.join(u'\n').toStdString();

  player.dispose();
  EXPECT_TRUE(player.isDisposed());
  EXPECT_EQ(reports.all, QStringList({QStringLiteral("playing true"), QStringLiteral("restarted"),
                                      QStringLiteral("playing false")}));

  // Everything after the end is a no-op.
  player.open(server.url(QStringLiteral("/bars.ts")), streamHeaders());
  player.stop();
  player.dispose();
  QCoreApplication::processEvents();
  EXPECT_EQ(reports.all.size(), 3);
  EXPECT_TRUE(server.requestsFor(QStringLiteral("/bars.ts")).isEmpty());
}

TEST_F(MediaPlayerTest, StopEndsPlaybackAndTheNextOpenPlays) {
  Reports reports(player);
  player.open(server.url(QStringLiteral("/red.ts")), streamHeaders());
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports.all.contains(QStringLiteral("restarted")); }, kWaitMs))
      << reports.all.join(u'\n').toStdString();

  player.stop();
  EXPECT_FALSE(player.isPlaying());
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.propertyText("idle-active") == QStringLiteral("yes"); }, kWaitMs));
  QCoreApplication::processEvents();  // what mpv reported on the way to idle
  EXPECT_EQ(reports.all, QStringList({QStringLiteral("playing true"), QStringLiteral("restarted"),
                                      QStringLiteral("playing false")}));

  player.open(server.url(QStringLiteral("/bars.ts")), streamHeaders());
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.isCompleted(); }, kWaitMs)) << reports.all.join(u'\n').toStdString();
  EXPECT_EQ(reports.all,
            QStringList({QStringLiteral("playing true"), QStringLiteral("restarted"), QStringLiteral("playing false"),
                         QStringLiteral("playing true"), QStringLiteral("restarted"), QStringLiteral("playing false"),
                         QStringLiteral("completed true")}));
}

// Failing addresses, and the error texts that mpv logs for them and that pass the module filter.
// "%url" stands for the address opened, "%port" for its port.
struct Failure {
  const char *name;
  const char *path;
  bool refused;  // the address names a port where nothing listens
  QStringList errors;
};

void PrintTo(const Failure &failure, std::ostream *out) { *out << failure.name; }

// FFmpeg names the error through the C library, and Windows' knows no socket errors: it gives
// Winsock's number (WSAECONNREFUSED). A refused connection that took mpv's network timeout
// instead would say -138 (ETIMEDOUT) there, "Connection timed out" here.
#ifdef Q_OS_WIN
const QString kRefusedText = QStringLiteral("Error number -10061 occurred");
#else
const QString kRefusedText = QStringLiteral("Connection refused");
#endif

class FailingStreamTest : public MediaPlayerTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailingStreamTest, ReportsTheEngineErrors) {
  const Failure &failure = GetParam();
  const quint16 port = failure.refused ? StreamServer::refusedPort() : server.port();
  ASSERT_NE(port, 0);
  const QString url = QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(text(failure.path));
  QStringList expected;
  for (const QString &error : failure.errors)
    expected.append(
        QString(error).replace(QStringLiteral("%url"), url).replace(QStringLiteral("%port"), QString::number(port)));

  Reports reports(player);
  player.open(url, streamHeaders());
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports.errors.size() >= expected.size(); }, kWaitMs))
      << reports.all.join(u'\n').toStdString();
  EXPECT_EQ(reports.errors, expected);
  EXPECT_FALSE(player.isCompleted());
}

INSTANTIATE_TEST_SUITE_P(
    MediaPlayer, FailingStreamTest,
    ::testing::Values(Failure{"NotFound", "/missing.ts", false, {QStringLiteral("Failed to open %url.")}},
                      Failure{"ConnectionRefused",
                              "/bars.ts",
                              true,
                              {QStringLiteral("tcp: Connection to tcp://127.0.0.1:%port failed: ") + kRefusedText,
                               QStringLiteral("Failed to open %url.")}},
                      Failure{"NotAStream", "/page.html", false, {QStringLiteral("Failed to recognize file format.")}},
                      Failure{"NoAnswer", "/silent.ts", false, {QStringLiteral("Failed to open %url.")}}),
    [](const ::testing::TestParamInfo<Failure> &param) { return std::string(param.param.name); });

// Requests made in quick succession: the address asked for last is the one that plays, and what
// the replaced addresses do is not reported.
struct Sequence {
  const char *name;
  QStringList steps;  // a path to open, "stop", or "wait" (until it plays from its first frame)
  QStringList reports;
};

void PrintTo(const Sequence &sequence, std::ostream *out) { *out << sequence.name; }

class RequestSequenceTest : public MediaPlayerTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(RequestSequenceTest, TheLastAddressPlays) {
  const Sequence &sequence = GetParam();
  // A second field whose value holds a comma too, to see that the fields stay apart.
  HttpHeaders headers = streamHeaders();
  headers.append({QStringLiteral("X-Kestrel-Test"), QStringLiteral("one, two")});

  Reports reports(player);
  for (const QString &step : sequence.steps) {
    if (step == QStringLiteral("stop")) {
      player.stop();
    } else if (step == QStringLiteral("wait")) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return reports.all.contains(QStringLiteral("restarted")); }, kWaitMs));
    } else {
      player.open(server.url(step), headers);
    }
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.isCompleted(); }, kWaitMs)) << reports.all.join(u'\n').toStdString();

  EXPECT_EQ(reports.all, sequence.reports);
  EXPECT_EQ(player.propertyText("path"), server.url(QStringLiteral("/bars.ts")));
  const QList<StreamServer::Request> requests = server.requestsFor(QStringLiteral("/bars.ts"));
  ASSERT_FALSE(requests.isEmpty());
  for (const StreamServer::Request &request : requests) {
    EXPECT_EQ(request.values("User-Agent"), QList<QByteArray>({QByteArray(kUserAgent)}));
    EXPECT_EQ(request.values("X-Kestrel-Test"), QList<QByteArray>({QByteArray("one, two")}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    MediaPlayer, RequestSequenceTest,
    ::testing::Values(
        Sequence{"OpenThenOpen", {QStringLiteral("/red.ts"), QStringLiteral("/bars.ts")}, kQuietRun},
        Sequence{
            "OpenStopOpen", {QStringLiteral("/red.ts"), QStringLiteral("stop"), QStringLiteral("/bars.ts")}, kQuietRun},
        Sequence{"OpenNoAnswerThenOpen", {QStringLiteral("/silent.ts"), QStringLiteral("/bars.ts")}, kQuietRun},
        Sequence{"ManyInARow",
                 {QStringLiteral("/silent.ts"), QStringLiteral("/red.ts"), QStringLiteral("stop"),
                  QStringLiteral("/page.html"), QStringLiteral("/red.ts"), QStringLiteral("/bars.ts")},
                 kQuietRun},
        Sequence{"ChangeWhilePlaying",
                 {QStringLiteral("/red.ts"), QStringLiteral("wait"), QStringLiteral("/bars.ts")},
                 {QStringLiteral("playing true"), QStringLiteral("restarted"), QStringLiteral("playing false"),
                  QStringLiteral("playing true"), QStringLiteral("restarted"), QStringLiteral("playing false"),
                  QStringLiteral("completed true")}}),
    [](const ::testing::TestParamInfo<Sequence> &param) { return std::string(param.param.name); });

const QString kRefused = QStringLiteral("error Refused to open an address that is not a network stream.");

// Addresses that are not network streams never reach mpv: each open fails with one error report.
// Header fields that a playlist names for its streams reach every request of the stream: an
// MPEG-TS stream, and an HLS playlist with its segments and its AES key. The server answers 403 to
// any request without the field, once; a user agent is never sent twice.
struct NamedField {
  const char *name;
  const char *field;
  const char *value;
};

void PrintTo(const NamedField &field, std::ostream *out) { *out << field.name; }

class HeaderFieldTest : public MediaPlayerTest,
                        public ::testing::WithParamInterface<std::tuple<NamedField, const char *>> {};

TEST_P(HeaderFieldTest, ReachesEveryRequestOfTheStream) {
  const auto &[named, path] = GetParam();
  const QString hls = testStreams().hls;
  server.serveFile(QStringLiteral("/hls/index.m3u8"), hls + QStringLiteral("/index.m3u8"),
                   "application/vnd.apple.mpegurl");
  for (const char *file : {"seg0.ts", "seg1.ts"})
    server.serveFile(QStringLiteral("/hls/") + text(file), hls + u'/' + text(file), "video/mp2t");
  server.serveFile(QStringLiteral("/hls/key.bin"), hls + QStringLiteral("/key.bin"), "application/octet-stream");
  server.requireHeader(named.field, named.value);

  HttpHeaders headers{{text(named.field), QString::fromUtf8(named.value)}};
  if (QByteArray(named.field) != "User-Agent") headers.prepend(streamHeaders().front());
  Reports reports(player);
  player.open(server.url(text(path)), headers);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.isCompleted() || !reports.errors.isEmpty(); }, kWaitMs))
      << reports.all.join(u'\n').toStdString();
  EXPECT_TRUE(reports.errors.isEmpty()) << reports.errors.join(u'\n').toStdString();
  EXPECT_TRUE(player.isCompleted());

  QStringList paths;
  for (const StreamServer::Request &request : server.requests()) {
    paths.append(QString::fromLatin1(request.path));
    EXPECT_EQ(request.values(named.field), QList<QByteArray>{named.value}) << request.path.constData();
    EXPECT_EQ(request.values("User-Agent").size(), 1) << request.path.constData();
  }
  const QStringList expected = QByteArray(path) == "/bars.ts"
                                   ? QStringList{QStringLiteral("/bars.ts")}
                                   : QStringList{QStringLiteral("/hls/index.m3u8"), QStringLiteral("/hls/key.bin"),
                                                 QStringLiteral("/hls/seg0.ts"), QStringLiteral("/hls/seg1.ts")};
  for (const QString &expectedPath : expected) EXPECT_TRUE(paths.contains(expectedPath)) << expectedPath.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    MediaPlayer, HeaderFieldTest,
    ::testing::Combine(::testing::Values(NamedField{"UserAgent", "User-Agent", "Kestrel-Test/1 (KHTML, like Gecko)"},
                                         NamedField{"Referrer", "Referer", "https://portal.example/watch?a=1,b=2"},
                                         NamedField{"Cookie", "Cookie", "session=abc; theme=\"dark\""},
                                         NamedField{"Origin", "Origin", "https://portal.example"},
                                         NamedField{"OtherField", "X-Token", "t,1"}),
                       ::testing::Values("/bars.ts", "/hls/index.m3u8")),
    [](const ::testing::TestParamInfo<std::tuple<NamedField, const char *>> &param) {
      return std::string(std::get<0>(param.param).name) +
             (std::string(std::get<1>(param.param)) == "/bars.ts" ? "MpegTs" : "HlsWithKey");
    });

// A field that could become two (a line break in its value, a name that is not a token, a value
// whose last backslash would join it to the next field in mpv's list) is left out; the rest go.
TEST_F(MediaPlayerTest, HeaderFieldsThatCouldBecomeTwoAreLeftOut) {
  server.requireHeader("X-Ok", "fine");
  HttpHeaders headers = streamHeaders();
  headers.append({QStringLiteral("X-Evil"), QStringLiteral("a\r\nX-Injected: 1")});
  headers.append({QStringLiteral("X-Injected: 2\r\nX-Name"), QStringLiteral("b")});
  headers.append({QStringLiteral("X-Slash"), QStringLiteral("ends\\")});
  headers.append({QStringLiteral("X-Ok"), QStringLiteral("fine")});
  Reports reports(player);
  player.open(server.url(QStringLiteral("/bars.ts")), headers);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.isCompleted(); }, kWaitMs)) << reports.all.join(u'\n').toStdString();
  const QList<StreamServer::Request> requests = server.requestsFor(QStringLiteral("/bars.ts"));
  ASSERT_FALSE(requests.isEmpty());
  for (const StreamServer::Request &request : requests) {
    QList<QByteArray> names;
    for (const auto &field : request.headers) names.append(field.first.toLower());
    EXPECT_FALSE(names.contains("x-evil"));
    EXPECT_FALSE(names.contains("x-injected"));
    EXPECT_FALSE(names.contains("x-slash"));
    EXPECT_EQ(request.values("X-Ok"), QList<QByteArray>{"fine"});
  }
}

TEST_F(MediaPlayerTest, AddressesThatAreNotNetworkStreamsAreRefused) {
  QTemporaryDir folder;
  ASSERT_TRUE(QFile::copy(testStreams().red, folder.filePath(QStringLiteral("local.ts"))));
  const QString local = folder.filePath(QStringLiteral("local.ts"));
  FileOpenWatch watch(local);
  KESTREL_ASSERT_WATCHING(watch);

  const QString addresses[] = {local,
                               QStringLiteral("file://") + local,
                               QStringLiteral("FILE://") + local,
                               QStringLiteral("edl://") + local,
                               QStringLiteral("appending://") + local,
                               QStringLiteral("slice://0-1000@") + local,
                               QStringLiteral("mf://") + folder.path(),
                               QStringLiteral("avdevice://lavfi:testsrc"),
                               QStringLiteral(" ") + server.url(QStringLiteral("/red.ts")),
                               QStringLiteral("http:/127.0.0.1/red.ts")};
  for (const QString &address : addresses) {
    Reports reports(player);
    player.open(address, streamHeaders());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports.all.isEmpty(); }, kWaitMs)) << address.toStdString();
    QTest::qWait(50);  // nothing more follows
    EXPECT_EQ(reports.all, QStringList{kRefused}) << address.toStdString();
    EXPECT_TRUE(player.propertyText("path").isEmpty()) << address.toStdString();
  }
  EXPECT_FALSE(watch.opened());
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(MediaPlayerTest, ARefusedAddressStopsWhatPlayedAndANewerOpenReplacesTheRefusal) {
  Reports reports(player);
  player.open(server.url(QStringLiteral("/red.ts")), streamHeaders());
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports.all.contains(QStringLiteral("restarted")); }, kWaitMs));

  player.open(QStringLiteral("fd://0"), streamHeaders());
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports.all.contains(kRefused); }, kWaitMs));
  EXPECT_EQ(reports.all, QStringList({QStringLiteral("playing true"), QStringLiteral("restarted"),
                                      QStringLiteral("playing false"), kRefused}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return player.propertyText("idle-active") == QStringLiteral("yes"); }, kWaitMs));

  // Refused, then at once a good address: only the good one is reported.
  reports.all.clear();
  player.open(QStringLiteral("fd://0"), streamHeaders());
  player.open(server.url(QStringLiteral("/bars.ts")), streamHeaders());
  ASSERT_TRUE(QTest::qWaitFor([&] { return player.isCompleted(); }, kWaitMs)) << reports.all.join(u'\n').toStdString();
  EXPECT_EQ(reports.all, kQuietRun);
}

// An HLS playlist from the web whose segment is a local file: FFmpeg's nested open is refused.
TEST_F(MediaPlayerTest, NestedOpensOfLocalFilesAreRefused) {
  QTemporaryDir folder;
  const QString segment = folder.filePath(QStringLiteral("segment.ts"));
  ASSERT_TRUE(QFile::copy(testStreams().red, segment));
  FileOpenWatch watch(segment);
  KESTREL_ASSERT_WATCHING(watch);
  server.serveBody(
      QStringLiteral("/local.m3u8"),
      "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:60\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:60.0,\nfile://" +
          QFile::encodeName(segment) + "\n#EXT-X-ENDLIST\n",
      "application/vnd.apple.mpegurl");

  Reports reports(player);
  player.open(server.url(QStringLiteral("/local.m3u8")), streamHeaders());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return !reports.errors.isEmpty() || player.isCompleted() || reports.all.contains(QStringLiteral("restarted"));
      },
      kWaitMs))
      << reports.all.join(u'\n').toStdString();
  EXPECT_FALSE(reports.all.contains(QStringLiteral("restarted"))) << reports.all.join(u'\n').toStdString();
  EXPECT_FALSE(watch.opened());
}

}  // namespace
}  // namespace kestrel::test
