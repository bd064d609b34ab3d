#include "playlist/playlist_sources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <memory>

#include "common/loading_indicator.h"
#include "common/qt_text.h"
#include "l10n/app_localizations.h"
#include "platform/documents_folder.h"
#include "platform/file_picker.h"
#include "tool/device_texts.h"
#include "tool/toast.h"
#include "tool/utf8.h"

namespace kestrel::playlist_sources {
namespace {

// The whole file as bytes, or nothing when it cannot be read.
std::optional<QByteArray> readBytes(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  return bytes;
}

// The messages of the file checks, taken when a check starts: a late answer of the picker speaks
// the language of the page that asked.
struct FileMessages {
  explicit FileMessages(const AppLocalizations &texts)
      : onlyM3uOrTxt(qs(texts.onlySupportM3uOrTxt())),
        tooLarge(qs(texts.fileSizeTooLarge())),
        contentNull(qs(texts.fileContentNull())),
        contentError(qs(texts.fileContentError())) {}
  QString onlyM3uOrTxt, tooLarge, contentNull, contentError;
};

PickedFile checkFile(const QString &path, const FileMessages &messages) {
  PickedFile result;
  result.path = path;
  // Anywhere in the path, as typed: a folder named "m3u" lets any file through.
  if (!path.contains(QStringLiteral("txt")) && !path.contains(QStringLiteral("m3u"))) {
    showToast(messages.onlyM3uOrTxt);
    return result;
  }
  if (QFileInfo(path).size() > kMaxFileBytes) {
    showToast(messages.tooLarge);
    return result;
  }
  const std::optional<QByteArray> bytes = readBytes(path);
  if (!bytes || !utf8::isValid(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())))) {
    result.unreadable = true;  // no message: the add from the picker ends quietly
    return result;
  }
  result.content.assign(bytes->constData(), static_cast<size_t>(bytes->size()));
  if (result.content.empty()) {
    showToast(messages.contentNull);
  } else if (result.content.find(',') == std::string::npos && result.content.find("://") == std::string::npos) {
    showToast(messages.contentError);
  }
  return result;
}

}  // namespace

void fetch(const QString &address, std::function<void(std::string)> done) {
  auto *client = new QNetworkAccessManager;
  QNetworkRequest request{QUrl(address)};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  QNetworkReply *reply = client->get(request);
  // The body is taken as it arrives, and the reply buffers no more than a piece of it.
  reply->setReadBufferSize(1024 * 1024);
  auto body = std::make_shared<QByteArray>();
  auto tooLong = std::make_shared<bool>(false);
  auto take = [reply, body, tooLong] {
    if (*tooLong) return;
    if (body->size() + reply->bytesAvailable() > kMaxDownloadBytes) {
      *tooLong = true;
      body->clear();
      reply->abort();  // finishes the reply
      return;
    }
    body->append(reply->readAll());
  };
  QObject::connect(reply, &QNetworkReply::readyRead, client, take);
  QObject::connect(reply, &QNetworkReply::finished, client,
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

void fetchWithMessages(const QString &address, const AppLocalizations &texts, std::function<void(std::string)> done) {
  LoadingIndicator::showLoading();
  const QString networkError = qs(texts.networkError());
  fetch(address, [networkError, done = std::move(done)](std::string text) {
    LoadingIndicator::dismiss();
    if (text.empty()) showToast(networkError);
    done(std::move(text));
  });
}

void pickFile(const AppLocalizations &texts, std::function<void(PickedFile)> done) {
  FilePicker::instance().pickFile(
      documentsFolder(), QStringLiteral("text"), {QStringLiteral("txt"), QStringLiteral("m3u")},
      [messages = FileMessages(texts), done = std::move(done)](std::optional<QString> picked) {
        if (!picked) return done(PickedFile{});  // cancelled: nothing to say
        done(checkFile(*picked, messages));
      });
}

PickedFile readFile(const QString &path, const AppLocalizations &texts) { return checkFile(path, FileMessages(texts)); }

bool sameBytes(const QString &path, const QString &otherPath) {
  if (QFileInfo(path).size() != QFileInfo(otherPath).size()) return false;
  const std::optional<QByteArray> bytes = readBytes(path);
  const std::optional<QByteArray> otherBytes = bytes ? readBytes(otherPath) : std::nullopt;
  return bytes && otherBytes && *bytes == *otherBytes;
}

QString savedCopiesFolder() { return documentsFolder() + QStringLiteral("/m3ufiles"); }

QString copyExtension(const QString &path) {
  const QString name = QFileInfo(path).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1);
}

std::optional<QString> savem3uFile(const QString &path) {
  const QString folder = savedCopiesFolder();
  if (!QDir().mkpath(folder)) return std::nullopt;
  const std::optional<QByteArray> bytes = readBytes(path);
  if (!bytes) return std::nullopt;
  const QString extension = copyExtension(path);
  const QString copy = folder + u'/' + qs(newUuidV1Text()) + (extension.isEmpty() ? QString() : u'.' + extension);
  QFile file(copy);
  if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.flush()) {
    file.remove();
    return std::nullopt;
  }
  return copy;
}

std::string readSavedCopy(const QString &path, const AppLocalizations &texts) {
  const std::optional<QByteArray> bytes = readBytes(path);
  if (!bytes || !utf8::isValid(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())))) {
    showToast(qs(texts.errorMessage()));
    return {};
  }
  if (bytes->isEmpty()) showToast(qs(texts.fileContentNull()));
  return std::string(bytes->constData(), static_cast<size_t>(bytes->size()));
}

}  // namespace kestrel::playlist_sources
