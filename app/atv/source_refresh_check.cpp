/*
 * Compares the web playlist in use with a fresh download and, when the text changed and still
 * parses to channels, asks over the player whether to switch to it. checkChannelListUpdate fetches
 * the text, parses it and stores the new groups and text as pending, then
 * showRefreshChannelListsDialog puts up a Yes/No overlay. Yes calls refreshChannelLists, which
 * accepts the pending groups and publishes ChannelListsChangedEvent. Every path that stops before
 * the question emits finished(false), and the question emits finished(true) once it is shown.
 */
#include "atv/source_refresh_check.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/design_scaler.h"
#include "common/navigator.h"
#include "common/theme.h"
#include "controls/dialog_box.h"
#include "l10n/app_localizations.h"
#include "playlist/playlist_parser.h"
#include "playlist/playlist_sources.h"
#include "store/playback_state.h"
#include "store/preference_store.h"
#include "tool/event_bus.h"
#include "tool/qt_text.h"

namespace kestrel {

// Parented to the player, so the check is deleted with it; m_player is a QPointer for the later
// navigator lookups.
SourceRefreshCheck::SourceRefreshCheck(QWidget *player, std::shared_ptr<PreferenceStore> preferences,
                                       std::shared_ptr<const AppLocalizations> localizations)
    : QObject(player),
      m_player(player),
      m_preferences(std::move(preferences)),
      m_localizations(std::move(localizations)) {}

void SourceRefreshCheck::checkChannelListUpdate() {
  std::optional<playback_state::WebSource> source = playback_state::webSource(*m_preferences);
  // With no web source (a file playlist, or none remembered) there is nothing to compare, so the
  // check ends without an offer.
  if (!source) return Q_EMIT finished(false);
  // The user agent that the playlist names for itself goes with its own download as well.
  const QString userAgent = qs(playlistUserAgent(source->content).value_or(std::string()));
  playlist_sources::fetch(
      qs(source->address), this,
      [self = QPointer<SourceRefreshCheck>(this), saved = std::move(source->content)](std::string text) {
        if (!self) return;
        // An empty result or identical text leaves nothing to offer.
        if (text.empty() || text == saved) return Q_EMIT self->finished(false);
        // The player's parser copy: no messages; it keeps what it found for the reload.
        const ParsedPlaylist parsed = parsePlaylist(text, self->m_localizations->undefinedGroup());
        if (parsed.empty()) return Q_EMIT self->finished(false);
        // Both the parsed groups and the raw text are stored as pending before the question, so
        // Yes needs no second parse.
        playback_state::storeNewChannelLists(*self->m_preferences, parsed.json);
        playback_state::keepNewContent(*self->m_preferences, text);
        self->showRefreshChannelListsDialog();
      },
      {}, userAgent);
}

void SourceRefreshCheck::showRefreshChannelListsDialog() {
  Navigator *navigator = Navigator::of(m_player);
  // Without a navigator over the player no overlay can be shown, so the check ends without an
  // offer.
  if (!navigator) return Q_EMIT finished(false);
  const DesignScaler &s = DesignScaler::current();
  auto *dialog = new DialogBox(QStringLiteral("refreshDialog"), {theme::kLightDialogBackground, 150, 10, 10, 10});
  dialog->addMessage(qs(m_localizations->reloadUpdatedSource()), theme::kLightDialogText);
  // Builds one answer button at the current scale; both buttons share size, font and highlight and
  // differ only in base colour.
  auto button = [&](const QString &text, const char *name, QRgb colour) {
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(s.wi(130));
    QFont font = b->font();
    // A scaled size can round to 0 on a tiny window; the floor of 1 keeps the pixel size valid.
    font.setPixelSize(std::max(1, s.spi(12)));
    b->setFont(font);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; padding: 6px; }"
                                    "QPushButton:focus, QPushButton:hover, QPushButton:pressed { background: %2; }")
                         .arg(theme::cssColour(colour), QColor(theme::kHighlight).name()));
    b->setAutoDefault(true);  // Enter answers as well as Select
    dialog->addButton(b, Qt::AlignHCenter);
    return b;
  };
  QPushButton *yes = button(qs(m_localizations->yesLabel()), "yesButton", theme::kRefreshYes);
  QPushButton *no = button(qs(m_localizations->noLabel()), "noButton", theme::kRefreshNo);
  // Shared by the Yes handler and the destroyed handler: destroyed fires however the dialog goes,
  // and this flag is how it tells Yes apart.
  auto answeredYes = std::make_shared<bool>(false);
  connect(yes, &QPushButton::clicked, this, [this, dialog, answeredYes] {
    *answeredYes = true;
    // The flag is set before closing, since closing may destroy the dialog and run the destroyed
    // handler.
    if (Navigator *nav = Navigator::of(m_player)) nav->closeOverlay(dialog);
    refreshChannelLists();
  });
  connect(no, &QPushButton::clicked, this, [this, dialog] {
    if (Navigator *nav = Navigator::of(m_player)) nav->closeOverlay(dialog);
  });
  // No, Escape, or the app closing with the question open: the next start downloads and asks
  // again, so the download is not kept (a big playlist would weigh on every start until then).
  connect(dialog, &QObject::destroyed, QCoreApplication::instance(), [preferences = m_preferences, answeredYes] {
    // The store is captured by shared_ptr and the connection hangs off the application object, so
    // this still runs if the check or player is gone first.
    if (!*answeredYes) playback_state::dropNewChannelLists(*preferences);
  });
  navigator->showOverlay(dialog, {});
  // Yes starts focused, so Select on the remote accepts at once.
  yes->setFocus();
  // Emitted as soon as the question is up, not when it is answered.
  Q_EMIT finished(true);
}

void SourceRefreshCheck::refreshChannelLists() {
  // The player is told to reload only when acceptNewChannelLists reports that pending groups were
  // put in use.
  if (playback_state::acceptNewChannelLists(*m_preferences)) eventBus().publish(ChannelListsChangedEvent{});
}

}  // namespace kestrel
