#include "my_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <utility>

#include "atv/tv_player.h"
#include "atv/tv_setting_page.h"
#include "common/app_navigator.h"
#include "common/design_scaler.h"
#include "common/loading_indicator.h"
#include "common/navigator.h"
#include "common/toast.h"
#include "common/toast_host.h"
#include "controls/arrow_focus.h"
#include "global.h"
#include "l10n/locale_resolution.h"
#include "platform/system_locale.h"
#include "preferences/shared_preferences.h"
#include "setting/settings_page.h"
#include "store/playback_state.h"

namespace kestrel {

MyApp::MyApp(QWidget *parent, const QString &playlistFile)
    : QWidget(parent), m_scaler(std::make_unique<DesignScaler>()), m_playlistFile(playlistFile) {
  setObjectName(QStringLiteral("myApp"));
  setFocusPolicy(Qt::NoFocus);
  AppNavigator::setSettingsPage([] { return new SettingsPage; });
  chooseLanguage();
  build();
  initApp();
}

MyApp::~MyApp() = default;

void MyApp::chooseLanguage() {
  const std::optional<std::string> name = systemLocaleName();
  const LocaleId chosen = resolveAppLocale(name ? parseLocaleName(*name) : std::nullopt, Global::countryCode);
  const AppLocalizationsDelegate delegate;
  AppLocalizations::install(delegate.load(chosen));
  const bool chinese = chosen.language == "zh";
  QLocale::setDefault(chinese ? QLocale(QLocale::Chinese, QLocale::China) : QLocale(QLocale::English));
  // Qt's own standard dialogs speak the same language: their texts as installed with the app,
  // else Qt's own (a build run from its folder).
  static QTranslator *qtTexts = nullptr;
  if (chinese && !qtTexts) {
    qtTexts = new QTranslator(qApp);
    const QString catalogue = QStringLiteral("qtbase_zh_CN");
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/" KESTREL_TRANSLATIONS_FROM_BINARY);
    if (qtTexts->load(catalogue, installed) ||
        qtTexts->load(catalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
      QCoreApplication::installTranslator(qtTexts);
  }
}

void MyApp::initApp() {
  openSharedPreferences([self = QPointer<MyApp>(this)](std::shared_ptr<PreferenceStore> store) {
    if (!self) return;
    self->m_store = std::move(store);
    self->m_playerIsHome = playback_state::playerIsHome(*self->m_store);
    self->m_isLoaded = true;
    self->build();
    // The store file could not be read: nothing of this run will be kept, and the user should know.
    if (!self->m_store->persists()) showToast(QStringLiteral("error"));
    Q_EMIT self->loaded();
  });
}

void MyApp::build() {
  m_scaler->setWindowSize(width(), height());
  Global::windowWidth = width();
  if (!m_globalStarted) {
    // Its values never change, so one run is enough.
    m_globalStarted = true;
    Global::init();
  }
  if (!m_isLoaded || m_navigator) return;

  m_navigator = new Navigator(this);
  m_navigator->setGeometry(rect());
  // With a file to open, the playlists page comes first even when the player is the home screen:
  // the player then starts on the playlist that the page switches to.
  if (m_playerIsHome && m_playlistFile.isEmpty()) {
    m_navigator->push(new TvPlayer);
  } else {
    auto *page = new TvSettingPage(QStringLiteral("home"));
    m_navigator->push(page);
    if (!m_playlistFile.isEmpty()) openPlaylistFile(page);
  }
  if (!m_loading) m_loading = new LoadingIndicator(this);
  if (!m_toasts) m_toasts = new ToastHost(this);
  m_navigator->show();
  // Above a navigator made again too.
  m_loading->raise();
  m_toasts->raise();
}

void MyApp::openPlaylistFileLater(const QString &file) {
  m_playlistFile = file;
  if (!m_navigator) return;  // the first build opens it
  m_playerIsHome = playback_state::playerIsHome(*m_store);
  delete m_navigator;  // its pages, the player and their fetches with it
  m_navigator = nullptr;
  build();
}

void MyApp::openPlaylistFile(TvSettingPage *page) {
  connect(page, &TvSettingPage::playlistFileOpened, this, [this, page](bool opened) {
    // The file could not be opened: the player stays the home screen, on the playlist it had.
    if (!opened && m_playerIsHome && m_navigator->topPage() == page) m_navigator->replace(new TvPlayer);
  });
  page->openPlaylistFile(std::exchange(m_playlistFile, {}));
}

void MyApp::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (m_navigator) m_navigator->setGeometry(rect());
  build();
}

// Select (the centre key of a remote) activates the focused control as Space does, for every
// control that did not take the key itself: its press, its repeats and its release.
void MyApp::keyPressEvent(QKeyEvent *event) {
  if (!sendAsSpace(*event)) QWidget::keyPressEvent(event);
}

void MyApp::keyReleaseEvent(QKeyEvent *event) {
  if (!sendAsSpace(*event)) QWidget::keyReleaseEvent(event);
}

bool MyApp::sendAsSpace(const QKeyEvent &select) {
  QWidget *target = QApplication::focusWidget();
  if (select.key() != Qt::Key_Select || !target || target == this) return false;
  sendSelectAsSpace(target, select);
  return true;
}

}  // namespace kestrel
