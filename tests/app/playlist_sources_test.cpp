/*
 * Exercises the two ways a playlist's text arrives: web fetches through playlist_sources::fetch
 * and playlist_loading::fetchWithMessages, and local files through pickFile, savem3uFile and
 * readSavedCopy. The fixture starts a local StreamServer, attaches a ToastHost and a
 * LoadingIndicator to a root widget, and records every toast in shown. Each test can then check
 * the text handed to its callback together with the messages and spinner state a user would see.
 * Fetch results arrive asynchronously, so the helpers spin the event loop with waitUntil.
 * FakeFilePicker replaces the file dialog, and its next field decides what the next pick returns.
 */
#include "playlist/playlist_sources.h"
#include "atv/playlist_loading.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "common/loading_indicator.h"
#include "common/toast_host.h"
#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_zh.h"
#include "platform/file_picker.h"
#include "stream_server.h"
#include "support.h"

namespace kestrel {
namespace {

using test::StreamServer;
using testing::FakeFilePicker;
using testing::waitUntil;

// The toast host and the spinner are children of root, so root deletes them along with itself when
// the fixture is destroyed.
class SourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server must be listening before any test registers paths or builds URLs from it.
    ASSERT_TRUE(server.start());
    root.resize(800, 600);
    toasts = new ToastHost(&root);
    // The spinner is not kept in a field, because tests reach it through the static
    // LoadingIndicator::isLoading.
    new LoadingIndicator(&root);
    // Every toast text is appended in order, so tests compare shown against an exact sequence and
    // clear it between cases.
    QObject::connect(toasts, &ToastHost::requested, [this](const QString &m) { shown.push_back(m); });
  }

  // Fetches with no context object and no messages, and waits up to 10 s. A fetch that never
  // answers fails the expectation and returns "(no answer)", which cannot equal any expected body,
  // instead of throwing from value().
  std::string fetchQuietly(const QString &url) {
    std::optional<std::string> result;
    playlist_sources::fetch(url, nullptr, [&](std::string text) { result = std::move(text); });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, 10000)) << url.toStdString();
    return result.value_or("(no answer)");
  }

  // The result must be delivered before pickFile returns, since nothing waits between the call and
  // the check. Passing std::nullopt makes the pick behave as a cancelled dialog, as the end of
  // PickedFilesAreCheckedInOrder shows.
  playlist_sources::PickedFile pick(const std::optional<QString> &path) {
    picker.next = path;
    std::optional<playlist_sources::PickedFile> result;
    playlist_loading::pickFile(english, [&](playlist_sources::PickedFile f) { result = std::move(f); });
    EXPECT_TRUE(result.has_value());
    return result.value_or(playlist_sources::PickedFile{});
  }

  // Creates any missing parent folders first. The file is closed when f goes out of scope, before
  // the caller uses the path.
  QString write(const QString &relative, const QByteArray &bytes) {
    const QString path = dir.path() + u'/' + relative;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

#ifndef _WIN32
  // POSIX only: makes a named pipe with owner read and write permission, used to check that
  // picking something other than a regular file does not block.
  QString fifo(const QString &relative) {
    const QString path = dir.path() + u'/' + relative;
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
  }
#endif

  // Creates a symbolic link at relative that points to target, so a name ending in .m3u can lead
  // to a device or a folder.
  QString link(const QString &relative, const QString &target) {
    const QString path = dir.path() + u'/' + relative;
    EXPECT_TRUE(QFile::link(target, path));
    return path;
  }

  QWidget root;
  ToastHost *toasts;
  std::vector<QString> shown;
  AppLocalizationsEn english;
  FakeFilePicker picker;
  QTemporaryDir dir;
  StreamServer server;
};

// Only a 200 with a body yields text; every other outcome gives empty text. A chain of five
// redirects is followed and a chain of six fails. Bytes that are not valid UTF-8 come back as the
// replacement character U+FFFD (EF BF BD). A refused connection and an address with no scheme also
// give empty text.
TEST_F(SourcesTest, WebAddressesAnswerTheBodyOfA200Only) {
  server.serveBody(QStringLiteral("/list.m3u"), "A,http://x/1\n");
  server.serveBody(QStringLiteral("/empty"), "");
  // A 204 with no body sits next to the 200 with an empty body above, and both must give empty
  // text.
  server.serveBody(QStringLiteral("/nothing"), "", "text/plain", 204);
  server.serveBody(QStringLiteral("/latin1"), "Caf\xE9,http://x\n");
  server.serveRedirectChain(6, "R,http://r\n");
  struct Case {
    QString url;
    std::string text;
  } cases[] = {
      {server.url(QStringLiteral("/list.m3u")), "A,http://x/1\n"},
      {server.url(QStringLiteral("/empty")), ""},
      {server.url(QStringLiteral("/nothing")), ""},
      {server.url(QStringLiteral("/missing")), ""},  // 404
      {server.url(QStringLiteral("/redirect/1")), "R,http://r\n"},
      {server.url(QStringLiteral("/redirect/2")), "R,http://r\n"},
      {server.url(QStringLiteral("/redirect/5")), "R,http://r\n"},
      {server.url(QStringLiteral("/redirect/6")), ""},  // one too many
      {server.url(QStringLiteral("/latin1")), "Caf\xEF\xBF\xBD,http://x\n"},
      {QStringLiteral("http://127.0.0.1:%1/refused").arg(StreamServer::refusedPort()), ""},
      {QStringLiteral("example.com/no-scheme.m3u"), ""},
  };
  // Each failure message names its URL, so one wrong case is easy to pick out among the eleven.
  for (const Case &c : cases) EXPECT_EQ(fetchQuietly(c.url), c.text) << c.url.toStdString();
  EXPECT_TRUE(shown.empty()) << "the quiet fetch shows nothing";
  // None of the recorded requests, redirects included, may carry an Authorization or a Cookie
  // header.
  for (const auto &request : server.requests()) {
    EXPECT_TRUE(request.values("authorization").isEmpty());
    EXPECT_TRUE(request.values("cookie").isEmpty());
  }
}

// The page-facing fetch turns the spinner on before it returns and off once the callback has run.
// A 200 with an empty body and a 404 each produce exactly one "Network Error" toast, while a good
// body produces none.
TEST_F(SourcesTest, PageFetchesShowNetworkErrorAndTheSpinner) {
  server.serveBody(QStringLiteral("/empty"), "");
  server.serveBody(QStringLiteral("/ok"), "A,http://x\n");
  root.show();
  for (const auto &[path, text, toast] :
       {std::tuple<QString, std::string, QString>{QStringLiteral("/empty"), "", QStringLiteral("Network Error")},
        {QStringLiteral("/ok"), "A,http://x\n", QString()},
        {QStringLiteral("/missing"), "", QStringLiteral("Network Error")}}) {
    shown.clear();
    std::optional<std::string> result;
    playlist_loading::fetchWithMessages(server.url(path), nullptr, english,
                                        [&](std::string t) { result = std::move(t); });
    // This is checked straight after the call, so the spinner must appear synchronously rather
    // than once the request starts.
    EXPECT_TRUE(LoadingIndicator::isLoading());
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 10000));
    EXPECT_FALSE(LoadingIndicator::isLoading());
    EXPECT_EQ(*result, text);
    EXPECT_EQ(shown, toast.isEmpty() ? std::vector<QString>{} : std::vector<QString>{toast}) << path.toStdString();
  }
}

// A body that never ends stops the fetch at 64 MiB; the page says "Network Error". A body of
// exactly 64 MiB is still a playlist.
TEST_F(SourcesTest, BodiesBeyond64MiBAreANetworkError) {
  server.serveEndless(QStringLiteral("/endless.m3u"));
  root.show();
  std::optional<std::string> result;
  playlist_loading::fetchWithMessages(server.url(QStringLiteral("/endless.m3u")), nullptr, english,
                                      [&](std::string t) { result = std::move(t); });
  // The wait is up to 60 s, because 64 MiB has to cross the local socket before the limit trips.
  ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 60000));
  EXPECT_EQ(*result, "");
  EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("Network Error")});
  const qint64 sent = server.endlessBytesSent();
  EXPECT_GE(sent, 64 * 1024 * 1024);
  // The upper bound leaves room for bytes already buffered in the sockets when the fetch gives up.
  EXPECT_LT(sent, 128 * 1024 * 1024) << "no more than the limit and what the sockets hold";
  // After a further 500 ms, at most 4 MiB more may have been sent, which shows the server's writes
  // have stopped.
  QTest::qWait(500);
  EXPECT_LE(server.endlessBytesSent(), sent + 4 * 1024 * 1024) << "the connection was closed";

  // 64 MiB / 32 bytes = 2,097,152 copies, so this body sits exactly at the limit and must come
  // back whole.
  const QByteArray line = "Channel,http://127.0.0.1/ab.ts\n\n";  // 32 bytes
  server.serveBody(QStringLiteral("/limit.m3u"), line.repeated(64 * 1024 * 1024 / 32));
  EXPECT_EQ(fetchQuietly(server.url(QStringLiteral("/limit.m3u"))).size(), 64u * 1024 * 1024);
}

// Every fetch ends: a server that never answers, one that never stops sending, a compressed body
// that inflates without end. Each gives "Network Error", and no connection is left open.
TEST_F(SourcesTest, EveryFetchEnds) {
  server.serveNothing(QStringLiteral("/silent.m3u"));
  server.serveEndless(QStringLiteral("/endless.m3u"));
  // 128 MiB of one repeated byte deflates to a very small body, so it is the inflated size, not
  // the bytes received, that has to trip the default limit.
  server.serveDeflated(QStringLiteral("/bomb.m3u"), QByteArray(128 * 1024 * 1024, ','));
  // Inflating 8 to 1 or so: under the ratio at which the network stack gives up by itself.
  QByteArray lines;
  // A fixed seed builds the same body of roughly 96 MiB on every run. The random channel numbers
  // and hex names keep it from compressing too well.
  QRandomGenerator random(7);
  while (lines.size() < 96 * 1024 * 1024)
    lines += "Channel," + QByteArray::number(random.generate() % 1000000) + ",http://127.0.0.1/" +
             QByteArray::number(random.generate() % 4096, 16) + ".ts\n";
  server.serveDeflated(QStringLiteral("/inflating.m3u"), lines);
  root.show();
  // Each case relaxes the limits it does not test, so only the limit named in its comment can end
  // it. The bomb case keeps the defaults.
  struct Case {
    const char *path;
    playlist_sources::FetchLimits limits;
  } cases[] = {
      {"/silent.m3u", {1500, 5 * 60 * 1000, 64 * 1024 * 1024}},  // nothing for 1.5 s
      {"/endless.m3u", {30000, 1500, qint64{1} << 40}},          // more than 1.5 s in all
      {"/bomb.m3u", {}},                                         // past 64 MiB inflated
  };
  for (const Case &c : cases) {
    shown.clear();
    std::optional<std::string> result;
    playlist_loading::fetchWithMessages(
        server.url(QString::fromLatin1(c.path)), nullptr, english, [&](std::string t) { result = std::move(t); },
        c.limits);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 60000)) << c.path;
    EXPECT_EQ(*result, "") << c.path;
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("Network Error")}) << c.path;
    EXPECT_FALSE(LoadingIndicator::isLoading()) << c.path;
    // Once the failure is reported, the server must see every connection closed within 5 s.
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }, 5000)) << c.path;
  }
}

// A page that goes while its fetch runs takes the fetch along: the spinner goes, the connection is
// closed, and nothing is heard of the fetch afterwards.
TEST_F(SourcesTest, AFetchGoesWithThePageThatStartedIt) {
  server.serveNothing(QStringLiteral("/silent.m3u"));
  root.show();
  // A plain QObject plays the page that owns the fetch; deleting it must cancel the fetch.
  auto *page = new QObject;
  bool heard = false;
  playlist_loading::fetchWithMessages(server.url(QStringLiteral("/silent.m3u")), page, english,
                                      [&](std::string) { heard = true; });
  // Waits until the request is actually connected, so that the deletion below cancels a live
  // connection.
  ASSERT_TRUE(waitUntil([&] { return server.openConnections() == 1; }, 10000));
  EXPECT_TRUE(LoadingIndicator::isLoading());
  delete page;
  // There is no event-loop turn between the deletion and this check, so the spinner has to be
  // cleared during the deletion itself.
  EXPECT_FALSE(LoadingIndicator::isLoading());
  EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }, 5000)) << "the connection was closed";
  // Gives any stray callback or toast 300 ms to surface before asserting that none did.
  QTest::qWait(300);
  EXPECT_FALSE(heard);
  EXPECT_TRUE(shown.empty());
}

TEST_F(SourcesTest, PickedFilesAreCheckedInOrder) {
  // exact is 2 MiB and begins with one channel line. tooBig adds one byte, so a file of 2 MiB
  // passes and a file of 2 MiB + 1 is too large.
  QByteArray exact(2 * 1024 * 1024, ' ');
  exact.replace(0, 12, "A,http://x\n ");
  QByteArray tooBig = exact + " ";
  // toast is the single message expected, or none. contentKept says whether the PickedFile still
  // carries text, which holds for blank.txt even though it shows a toast. The type check passes
  // for mytxtfiles/list.dat although it ends in .dat, and fails for the uppercase name LIST.M3U.
  struct Case {
    QString path;
    std::optional<QString> toast;
    bool contentKept;
  } cases[] = {
      {write(QStringLiteral("exact.txt"), exact), std::nullopt, true},
      {write(QStringLiteral("big.m3u"), tooBig), QStringLiteral("File Size Too Large"), false},
      {write(QStringLiteral("mytxtfiles/list.dat"), "A,http://x\n"), std::nullopt, true},
      {write(QStringLiteral("LIST.M3U"), "A,http://x\n"), QStringLiteral("Only Support M3u Or Txt"), false},
      {write(QStringLiteral("empty.m3u"), ""), QStringLiteral("File Content Null"), false},
      {write(QStringLiteral("blank.txt"), "  \n \n"), QStringLiteral("File Content Error"), true},
      {write(QStringLiteral("bytes.txt"), "A\xFF,http://x\n"), std::nullopt, false},  // not UTF-8: quietly nothing
#ifndef _WIN32
      // Not files: a FIFO no one writes would block the window for good, a device never ends.
      {fifo(QStringLiteral("fifo.m3u")), QStringLiteral("File Content Error"), false},
      {link(QStringLiteral("zero.m3u"), QStringLiteral("/dev/zero")), QStringLiteral("File Content Error"), false},
      {link(QStringLiteral("folder.m3u"), dir.path()), QStringLiteral("File Content Error"), false},
#endif
  };
  for (const Case &c : cases) {
    shown.clear();
    const playlist_sources::PickedFile picked = pick(c.path);
    // The picked path is returned even when the file is rejected.
    EXPECT_EQ(picked.path, c.path);
    EXPECT_EQ(shown, c.toast ? std::vector<QString>{*c.toast} : std::vector<QString>{}) << c.path.toStdString();
    EXPECT_EQ(!picked.content.empty(), c.contentKept) << c.path.toStdString();
  }
  // The dialog must open in the Documents folder and offer only txt and m3u.
  EXPECT_EQ(picker.startFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  EXPECT_EQ(picker.extensions, (QStringList{QStringLiteral("txt"), QStringLiteral("m3u")}));

  shown.clear();
  // A cancelled pick gives an empty PickedFile and shows nothing.
  const playlist_sources::PickedFile cancelled = pick(std::nullopt);
  EXPECT_TRUE(cancelled.content.empty());
  EXPECT_TRUE(cancelled.path.isEmpty());
  EXPECT_TRUE(shown.empty());
}

// Each copy goes into Documents/m3ufiles under a fresh name: a UUID followed by the picked file
// name's last suffix, with its case kept. When the file name itself has no dot, no suffix is
// added. The bytes, here a UTF-8 byte order mark and CRLF line ends, are written unchanged.
TEST_F(SourcesTest, SavedCopiesKeepTheBytesUnderANewName) {
  const QByteArray bytes = "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,A\r\nhttp://x\r\n";
  struct Case {
    QString picked;
    QString extension;  // what the copy's name ends in after the UUID
  } cases[] = {
      {write(QStringLiteral("Lists.M3U"), bytes), QStringLiteral(".M3U")},
      {write(QStringLiteral("tv.lists/channels"), bytes), QString()},  // the folder's dot is not an extension
      {write(QStringLiteral("a.b.txt"), bytes), QStringLiteral(".txt")},
  };
  // Lowercase hex in 8-4-4-4-12 groups, with version digit 1.
  const QRegularExpression uuid(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$"));
  for (const Case &c : cases) {
    // Every case here must produce a copy.
    const std::optional<QString> copy = playlist_sources::savem3uFile(c.picked, bytes.toStdString());
    ASSERT_TRUE(copy.has_value());
    const QFileInfo info(*copy);
    EXPECT_EQ(info.path(),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/m3ufiles"));
    const QString name = info.fileName();
    ASSERT_TRUE(name.endsWith(c.extension)) << name.toStdString();
    // chopped strips the expected suffix, so only the UUID part is matched.
    EXPECT_TRUE(uuid.match(name.chopped(c.extension.size())).hasMatch()) << name.toStdString();
    QFile f(*copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
  }
}

// readSavedCopy returns the file's text. Otherwise it returns empty text plus a toast: "Error", in
// the localization passed in, when the file cannot be read, and "File Content Null" when the file
// is empty.
TEST_F(SourcesTest, SavedCopiesThatCannotBeReadSayError) {
  AppLocalizationsZh chinese;
  const QString path = write(QStringLiteral("copy.m3u"), "A,http://x\n");
  EXPECT_EQ(playlist_loading::readSavedCopy(path, english), "A,http://x\n");
  EXPECT_TRUE(shown.empty());
  QFile::remove(path);
  EXPECT_EQ(playlist_loading::readSavedCopy(path, english), "");
  EXPECT_EQ(playlist_loading::readSavedCopy(path, chinese), "");
  EXPECT_EQ(playlist_loading::readSavedCopy(write(QStringLiteral("e.m3u"), ""), english), "");
  // The second message comes from the Chinese localization passed to the second call, so the text
  // follows the argument.
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("Error"), QStringLiteral("错误"),
                                         QStringLiteral("File Content Null")}));
}

}  // namespace
}  // namespace kestrel
