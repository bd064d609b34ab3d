/*
 * Shows the system's file dialog without blocking and reports the choice through a callback;
 * instance() returns that dialog picker unless setInstance has installed another one, which it
 * returns instead.
 */
#include "platform/file_picker.h"

#include <QApplication>
#include <QFileDialog>

namespace kestrel {
namespace {

class DialogFilePicker final : public FilePicker {
 public:
  void pickFile(const QString &startFolder, const QString &filterLabel, const QStringList &extensions,
                std::function<void(std::optional<QString>)> done) override {
    QStringList patterns;
    for (const QString &extension : extensions) patterns << QStringLiteral("*.") + extension;
    // The filter is the label followed by the patterns in parentheses: label "Playlists" with
    // extensions m3u and pls gives "Playlists (*.m3u *.pls)".
    auto *dialog = new QFileDialog(QApplication::activeWindow(), QString(), startFolder,
                                   filterLabel + QStringLiteral(" (") + patterns.join(u' ') + u')');
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared so that exactly one of the two outcomes answers.
    auto answer = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answer](const QString &file) {
      if (auto callback = std::exchange(*answer, nullptr)) callback(file);
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [answer] {
      if (auto callback = std::exchange(*answer, nullptr)) callback(std::nullopt);
    });
    // open() returns at once, so pickFile returns before the user chooses and `done` runs later
    // from the event loop.
    dialog->open();
  }
};

FilePicker *g_override = nullptr;

}  // namespace

FilePicker &FilePicker::instance() {
  static DialogFilePicker dialog;
  return g_override ? *g_override : dialog;
}

void FilePicker::setInstance(FilePicker *picker) { g_override = picker; }

}  // namespace kestrel
