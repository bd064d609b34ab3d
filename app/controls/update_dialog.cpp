/*
 * Runs the update check for a screen and, on a new version, opens a dialog over the screen's
 * navigator offering the download. offerUpdate holds the screen through a QPointer, so a screen
 * deleted before the answer gets no dialog. showWindowsUpdateDialog builds a DialogBox of a
 * prompt, a Download button and, unless the update is forced, a Cancel button, and hands it to the
 * navigator as an overlay. Each button closes the overlay through whichever navigator holds the
 * box when clicked.
 */
#include "controls/update_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <kestrel/build_settings.h>

#include "common/navigator.h"
#include "common/theme.h"
#include "common/toast.h"
#include "controls/dialog_box.h"
#include "l10n/app_localizations.h"
#include "platform/url_launcher.h"
#include "tool/check_update.h"
#include "tool/qt_text.h"

namespace kestrel {

void offerUpdate(QWidget *screen, std::function<void()> finished) {
  checkUpdate([screen = QPointer<QWidget>(screen), finished = std::move(finished)](const UpdateNews &news) {
    if (news.kind == UpdateNews::Kind::ServiceError) showToast(news.error);
    if (news.kind == UpdateNews::Kind::NewVersion && screen) showWindowsUpdateDialog(screen, news.forcedUpdate);
    // Runs for every answer, whatever its kind.
    if (finished) finished();
  });
}

void showWindowsUpdateDialog(QWidget *context, long long forcedUpdate) {
  Navigator *navigator = Navigator::of(context);
  // With no navigator above the context, no dialog opens.
  if (!navigator) return;
  const std::shared_ptr<const AppLocalizations> texts = AppLocalizations::of();
  auto *box = new DialogBox(QStringLiteral("windowsUpdateDialog"), {theme::kDialogBackground, 150, 10, 10, 6, 4});
  box->addMessage(qs(texts->newVersionPrompt()), theme::kDialogText)->setObjectName(QStringLiteral("newVersionPrompt"));
  QPushButton *download = buildButtonCell(qs(texts->downloadLabel()), [box] {
    if (Navigator *owner = Navigator::of(box)) owner->closeOverlay(box);
    UrlLauncher::instance().launch(qs(settings::kProductUrl));  // the outcome is not looked at
  });
  download->setObjectName(QStringLiteral("downloadButton"));
  box->addButton(download, Qt::AlignHCenter);
  if (forcedUpdate == 0) {
    QPushButton *cancel = buildButtonCell(qs(texts->cancelLabel()), [box] {
      if (Navigator *owner = Navigator::of(box)) owner->closeOverlay(box);
    });
    cancel->setObjectName(QStringLiteral("cancelButton"));
    box->addButton(cancel, Qt::AlignHCenter);
  } else {
    box->addGap(download->sizeHint());  // a mandatory update keeps the cancel button's place, empty
  }
  navigator->showOverlay(box, {});
}

}  // namespace kestrel
