#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace kestrel {

class AppLocalizations;
class PreferenceStore;

// At each start of a player, downloads the web playlist in use again and compares it with the copy
// applied; when the text changed and still yields channels, asks over the player whether to reload
// it, and on Yes puts the new groups in use. A playlist from a file is never compared.
class SourceRefreshCheck : public QObject {
  Q_OBJECT
 public:
  SourceRefreshCheck(QWidget *player, std::shared_ptr<PreferenceStore> preferences,
                     std::shared_ptr<const AppLocalizations> localizations);

  // Runs the check once; nobody waits for it.
  void checkChannelListUpdate();
  // Puts the pending groups in use and has the player reload them; nothing pending, nothing done.
  void refreshChannelLists();

 Q_SIGNALS:
  // The check is over: `offered` when the question was shown.
  void finished(bool offered);

 private:
  void showRefreshChannelListsDialog();

  QPointer<QWidget> m_player;
  std::shared_ptr<PreferenceStore> m_preferences;
  std::shared_ptr<const AppLocalizations> m_localizations;
};

}  // namespace kestrel
