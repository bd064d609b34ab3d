/*
 * Builds the settings screen: a title bar whose back action pops this page from its Navigator,
 * then a scroll area holding a privacy row and an about row. Margins and the top spacer follow
 * DesignScaler through a lambda that runs once and again on each change. The privacy row opens a
 * localized address outside the app and shows a toast when the launch fails. The about row shows
 * an overlay dialog with the package version. Focus is proxied to the privacy row, so keyboard
 * navigation starts there.
 */
#include "setting/settings_page.h"

#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "common/design_scaler.h"
#include "common/navigator.h"
#include "common/theme.h"
#include "common/toast.h"
#include "controls/app_about_dialog.h"
#include "controls/title_bar.h"
#include "platform/package_info.h"
#include "platform/url_launcher.h"
#include "setting/setting_cell.h"
#include "tool/qt_text.h"

namespace kestrel {

SettingsPage::SettingsPage(QWidget *parent) : QWidget(parent), m_localizations(AppLocalizations::of()) {
  setObjectName(QStringLiteral("settingsPage"));
  theme::fillBackground(this, theme::kSettingsBackground);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(
      new TitleBar({qs(m_localizations->settingsTitle()), true, false, false, [this] { leave(); }}, this));

  auto *scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::NoFocus);  // the rows take the keys
  // Makes the scroll area and the list transparent, so the background filled on this page shows
  // through.
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto *list = new QWidget(scroll);
  auto *rows = new QVBoxLayout(list);
  rows->setSpacing(0);
  auto *top = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
  rows->addSpacerItem(top);
  // Captures the layout and spacer as raw pointers. Both belong to the list, a child of this page,
  // and the connection uses this page as its context, so they outlive every call.
  auto scale = [rows, top] {
    const DesignScaler &s = DesignScaler::current();
    rows->setContentsMargins(s.wi(30), 0, s.wi(30), 0);
    top->changeSize(0, s.hi(10), QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Needed so the layout picks up the spacer's new size; changeSize alone does not relayout.
    rows->invalidate();
  };
  scale();
  connect(&DesignScaler::current(), &DesignScaler::changed, this, scale);
  auto *privacy = new SettingCell(
      qs(m_localizations->privacyLabel()), [this] { openPrivacyPage(); }, list);
  privacy->setObjectName(QStringLiteral("privacyCell"));
  auto *about = new SettingCell(
      qs(m_localizations->aboutLabel()), [this] { showAboutDialog(); }, list);
  about->setObjectName(QStringLiteral("aboutCell"));
  rows->addWidget(privacy);
  rows->addWidget(about);
  // The stretch keeps the rows at the top when the list is taller than they are.
  rows->addStretch(1);
  scroll->setWidget(list);
  column->addWidget(scroll, 1);
  setFocusProxy(privacy);
}

void SettingsPage::openPrivacyPage() {
  if (!UrlLauncher::instance().launch(qs(m_localizations->privacyPageAddress()))) showToast(QStringLiteral("error"));
}

void SettingsPage::showAboutDialog() {
  Navigator *navigator = Navigator::of(this);
  // With no Navigator above this page, there is nowhere to show the dialog, so nothing happens.
  if (!navigator) return;
  navigator->showOverlay(new AppAboutDialog(packageVersion()), {});
}

void SettingsPage::leave() {
  // Pops through the Navigator found above this page; without one, the back action does nothing.
  if (Navigator *navigator = Navigator::of(this)) navigator->popPage(this);
}

}  // namespace kestrel
