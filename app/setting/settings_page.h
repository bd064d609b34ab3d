#pragma once

#include <QWidget>
#include <memory>

#include "l10n/app_localizations.h"

namespace kestrel {

class TitleBar;

// Privacy and About, reached from the title bar's gear.
class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsPage(QWidget *parent = nullptr);

  void openPrivacyPage();
  void showAboutDialog();

 private:
  void leave();

  std::shared_ptr<const AppLocalizations> m_localizations;
};

}  // namespace kestrel
