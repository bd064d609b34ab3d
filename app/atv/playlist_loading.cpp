#include "atv/playlist_loading.h"

#include <QCoreApplication>

#include "common/loading_indicator.h"
#include "common/toast.h"
#include "l10n/app_localizations.h"
#include "platform/documents_folder.h"
#include "platform/file_picker.h"
#include "tool/qt_text.h"

namespace kestrel::playlist_loading {
namespace {

using playlist_sources::FileProblem;
using playlist_sources::PickedFile;

// The messages of the file checks, taken when a check starts: a late answer of the picker speaks
// the language of the page that asked.
struct FileMessages {
  explicit FileMessages(const AppLocalizations &texts)
      : onlyM3uOrTxt(qs(texts.onlySupportM3uOrTxt())),
        tooLarge(qs(texts.fileSizeTooLarge())),
        contentNull(qs(texts.fileContentNull())),
        contentError(qs(texts.fileContentError())),
        error(qs(texts.errorMessage())) {}
  QString onlyM3uOrTxt, tooLarge, contentNull, contentError, error;

  // Nothing for a file without problems, nor for an unreadable one when `quietWhenUnreadable`.
  void show(FileProblem problem, bool quietWhenUnreadable) const {
    switch (problem) {
      case FileProblem::None:
        return;
      case FileProblem::NotM3uOrTxt:
        return showToast(onlyM3uOrTxt);
      case FileProblem::TooLarge:
        return showToast(tooLarge);
      case FileProblem::NotRegularFile:
      case FileProblem::NoAddresses:
        return showToast(contentError);
      case FileProblem::Unreadable:
        if (!quietWhenUnreadable) showToast(error);
        return;
      case FileProblem::Empty:
        return showToast(contentNull);
    }
  }
};

}  // namespace

void fetchWithMessages(const QString &address, QObject *owner, const AppLocalizations &texts,
                       std::function<void(std::string)> done, const playlist_sources::FetchLimits &limits) {
  LoadingIndicator::showLoading();
  // The indicator goes when the fetch ends, or when its owner goes first and takes the fetch along.
  auto *scope = new QObject(owner);
  const QMetaObject::Connection ownerGone =
      QObject::connect(scope, &QObject::destroyed, qApp, [] { LoadingIndicator::dismiss(); });
  const QString networkError = qs(texts.networkError());
  playlist_sources::fetch(
      address, scope,
      [scope, ownerGone, networkError, done = std::move(done)](std::string text) {
        QObject::disconnect(ownerGone);
        scope->deleteLater();
        LoadingIndicator::dismiss();
        if (text.empty()) showToast(networkError);
        done(std::move(text));
      },
      limits);
}

void pickFile(const AppLocalizations &texts, std::function<void(PickedFile)> done) {
  FilePicker::instance().pickFile(
      documentsFolder(), QStringLiteral("text"), {QStringLiteral("txt"), QStringLiteral("m3u")},
      [messages = FileMessages(texts), done = std::move(done)](std::optional<QString> picked) {
        if (!picked) return done(PickedFile{});  // cancelled: nothing to say
        PickedFile file = playlist_sources::checkFile(*picked);
        messages.show(file.problem, true);
        done(std::move(file));
      });
}

PickedFile readFile(const QString &path, const AppLocalizations &texts) {
  PickedFile file = playlist_sources::checkFile(path);
  FileMessages(texts).show(file.problem, false);
  return file;
}

std::string readSavedCopy(const QString &path, const AppLocalizations &texts) {
  playlist_sources::SavedCopy copy = playlist_sources::readSavedCopy(path);
  FileMessages(texts).show(copy.problem, false);
  return std::move(copy.content);
}

}  // namespace kestrel::playlist_loading
