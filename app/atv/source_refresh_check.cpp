#include "atv/source_refresh_check.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/design_scaler.h"
#include "common/navigator.h"
#include "common/qt_text.h"
#include "common/theme.h"
#include "controls/dialog_box.h"
#include "l10n/app_localizations.h"
#include "playlist/playlist_parser.h"
#include "playlist/playlist_sources.h"
#include "store/channel_store.h"
#include "store/pref_keys.h"
#include "store/preference_store.h"
#include "tool/cipher.h"
#include "tool/event_bus.h"

namespace kestrel {

SourceRefreshCheck::SourceRefreshCheck(QWidget *player, std::shared_ptr<PreferenceStore> preferences,
                                       std::shared_ptr<const AppLocalizations> localizations)
    : QObject(player),
      m_player(player),
      m_preferences(std::move(preferences)),
      m_localizations(std::move(localizations)) {}

void SourceRefreshCheck::checkChannelListUpdate() {
  const std::string url = m_preferences->getString(pref_keys::key(pref_keys::kUrl)).value_or(std::string());
  const std::string content = m_preferences->getString(pref_keys::key(pref_keys::kContent)).value_or(std::string());
  if (url.empty() || content.empty()) return Q_EMIT finished(false);
  const std::string saved = aesDecode(content);
  playlist_sources::fetch(qs(aesDecode(url)), this,
                          [self = QPointer<SourceRefreshCheck>(this), saved](std::string text) {
                            if (!self) return;
                            if (text.empty() || text == saved) return Q_EMIT self->finished(false);
                            // The player's parser copy: no messages; it keeps what it found for the reload.
                            const ParsedPlaylist parsed = parsePlaylist(text, self->m_localizations->undefinedGroup());
                            if (parsed.empty()) return Q_EMIT self->finished(false);
                            channel_store::storeNewChannelLists(*self->m_preferences, parsed.json);
                            self->m_preferences->setString(pref_keys::key(pref_keys::kNewContent), aesEncode(text));
                            self->showRefreshChannelListsDialog();
                          });
}

void SourceRefreshCheck::showRefreshChannelListsDialog() {
  Navigator *navigator = Navigator::of(m_player);
  if (!navigator) return Q_EMIT finished(false);
  const DesignScaler &s = DesignScaler::current();
  auto *dialog = new DialogBox(QStringLiteral("refreshDialog"), {theme::kLightDialogBackground, 150, 10, 10, 10});
  dialog->addMessage(qs(m_localizations->reloadUpdatedSource()), theme::kLightDialogText);
  auto button = [&](const QString &text, const char *name, QRgb colour) {
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(s.wi(130));
    QFont font = b->font();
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
  connect(yes, &QPushButton::clicked, this, [this, dialog] {
    if (Navigator *nav = Navigator::of(m_player)) nav->closeOverlay(dialog);
    refreshChannelLists();
  });
  connect(no, &QPushButton::clicked, this, [this, dialog] {
    if (Navigator *nav = Navigator::of(m_player)) nav->closeOverlay(dialog);
  });
  navigator->showOverlay(dialog, {});
  yes->setFocus();
  Q_EMIT finished(true);
}

void SourceRefreshCheck::refreshChannelLists() {
  const std::string groups =
      m_preferences->getString(pref_keys::key(pref_keys::kNewChannelLists)).value_or(std::string());
  if (groups.empty()) return;
  const std::string content = m_preferences->getString(pref_keys::key(pref_keys::kNewContent)).value_or(std::string());
  m_preferences->setString(pref_keys::key(pref_keys::kChannelLists), groups);
  m_preferences->setString(pref_keys::key(pref_keys::kContent), content);
  m_preferences->remove(pref_keys::key(pref_keys::kNewChannelLists));
  m_preferences->remove(pref_keys::key(pref_keys::kPlayingMenuIndex));
  m_preferences->remove(pref_keys::key(pref_keys::kPlayingChannelIndex));
  eventBus().publish(ChannelListsChangedEvent{});
}

}  // namespace kestrel
