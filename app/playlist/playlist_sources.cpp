#include "playlist/playlist_sources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "platform/documents_folder.h"
#include "platform/file_system.h"
#include "tool/device_texts.h"
#include "tool/qt_text.h"
#include "tool/utf8.h"

namespace kestrel::playlist_sources {
namespace {

// A playlist file's bytes, read only from a regular file of at most kMaxFileBytes: a FIFO or a
// device would block the window or never end.
file_system::ReadResult readPlaylistFile(const QString &path, std::string &bytes) {
  return file_system::readRegularFile(std::filesystem::path(path.toStdU16String()), kMaxFileBytes, bytes);
}

// The whole file as bytes, or nothing when it cannot be read as a playlist file.
std::optional<std::string> readBytes(const QString &path) {
  std::string bytes;
  if (readPlaylistFile(path, bytes) != file_system::ReadResult::Read) return std::nullopt;
  return bytes;
}

}  // namespace

PickedFile checkFile(const QString &path) {
  PickedFile result;
  result.path = path;
  // Anywhere in the path, as typed: a folder named "m3u" lets any file through.
  if (!path.contains(QStringLiteral("txt")) && !path.contains(QStringLiteral("m3u"))) {
    result.problem = FileProblem::NotM3uOrTxt;
    return result;
  }
  std::string bytes;
  switch (readPlaylistFile(path, bytes)) {
    case file_system::ReadResult::TooLarge:
      result.problem = FileProblem::TooLarge;
      return result;
    case file_system::ReadResult::NotRegularFile:
      result.problem = FileProblem::NotRegularFile;
      return result;
    case file_system::ReadResult::Failed:
      result.problem = FileProblem::Unreadable;
      return result;
    case file_system::ReadResult::Read:
      break;
  }
  if (!utf8::isValid(bytes)) {
    result.problem = FileProblem::Unreadable;
    return result;
  }
  result.content = std::move(bytes);
  if (result.content.empty())
    result.problem = FileProblem::Empty;
  else if (result.content.find(',') == std::string::npos && result.content.find("://") == std::string::npos)
    result.problem = FileProblem::NoAddresses;
  return result;
}

void fetch(const QString &address, QObject *owner, std::function<void(std::string)> done, const FetchLimits &limits,
           const QString &userAgent) {
  // The client is the owner's child: when the owner goes, the reply and its connection go too.
  auto *client = new QNetworkAccessManager(owner);
  QNetworkRequest request{QUrl(address)};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  request.setTransferTimeout(limits.inactivityMs);  // no byte for this long ends the reply
  if (!userAgent.isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
  QNetworkReply *reply = client->get(request);
  QTimer::singleShot(limits.overallMs, reply, [reply] { reply->abort(); });
  // The body is taken as it arrives, and the reply buffers no more than a piece of it.
  reply->setReadBufferSize(1024 * 1024);
  auto body = std::make_shared<QByteArray>();
  auto tooLong = std::make_shared<bool>(false);
  auto take = [reply, body, tooLong, maxBytes = limits.maxBytes] {
    if (*tooLong) return;
    if (body->size() + reply->bytesAvailable() > maxBytes) {
      *tooLong = true;
      body->clear();
      reply->abort();  // finishes the reply
      return;
    }
    body->append(reply->readAll());
  };
  // Heard on the owner: as it goes, it stops hearing before its children (the client) go, so that
  // the abort of their going never reaches `done`.
  QObject *context = owner ? owner : client;
  QObject::connect(reply, &QNetworkReply::readyRead, context, take);
  QObject::connect(reply, &QNetworkReply::finished, context,
                   [client, reply, body, tooLong, take, done = std::move(done)] {
                     take();
                     std::string text;
                     const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                     if (!*tooLong && reply->error() == QNetworkReply::NoError && status == 200)
                       text = utf8::toValid(std::string_view(body->constData(), static_cast<size_t>(body->size())));
                     body->clear();
                     reply->deleteLater();
                     client->deleteLater();
                     done(std::move(text));
                   });
}

bool sameBytes(const QString &path, const QString &otherPath) {
  if (QFileInfo(path).size() != QFileInfo(otherPath).size()) return false;
  const std::optional<std::string> bytes = readBytes(path);
  const std::optional<std::string> otherBytes = bytes ? readBytes(otherPath) : std::nullopt;
  return bytes && otherBytes && *bytes == *otherBytes;
}

QString savedCopiesFolder() { return documentsFolder() + QStringLiteral("/m3ufiles"); }

QString copyExtension(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1);
}

std::optional<QString> savem3uFile(const QString &path, const std::string &bytes) {
  const QString folder = savedCopiesFolder();
  if (!QDir().mkpath(folder)) return std::nullopt;
  const QString extension = copyExtension(path);
  const QString copy = folder + u'/' + qs(newUuidV1Text()) + (extension.isEmpty() ? QString() : u'.' + extension);
  QFile file(copy);
  const auto size = static_cast<qint64>(bytes.size());
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), size) != size || !file.flush()) {
    file.remove();
    return std::nullopt;
  }
  return copy;
}

SavedCopy readSavedCopy(const QString &path) {
  std::optional<std::string> bytes = readBytes(path);
  if (!bytes || !utf8::isValid(*bytes)) return {{}, FileProblem::Unreadable};
  if (bytes->empty()) return {{}, FileProblem::Empty};
  return {std::move(*bytes), FileProblem::None};
}

}  // namespace kestrel::playlist_sources
