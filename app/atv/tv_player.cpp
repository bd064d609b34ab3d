#include "atv/tv_player.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "atv/menu.h"
#include "atv/source_refresh_check.h"
#include "atv/tv_setting_page.h"
#include "common/design_scaler.h"
#include "common/navigator.h"
#include "common/theme.h"
#include "common/toast.h"
#include "controls/spinner.h"
#include "controls/title_bar.h"
#include "controls/update_dialog.h"
#include "media/stream_user_agent.h"
#include "media/video_overlay_conditions.h"
#include "media/video_view.h"
#include "playlist/stream_headers.h"
#include "preferences/groups_loader.h"
#include "preferences/shared_preferences.h"
#include "providers/full_screen.h"
#include "providers/title_bar_state_model.h"
#include "store/playback_state.h"
#include "tool/qt_text.h"
#include "tool/user_register.h"

namespace kestrel {
namespace {

MediaPlayer::AudioOutput g_audioOutput = MediaPlayer::AudioOutput::System;

// The header fields the playlist names for the address, with the player's own user agent when it
// names none.
HttpHeaders streamHeaders(const Channel &channel, size_t index) {
  HttpHeaders headers;
  bool namesUserAgent = false;
  for (const HeaderField &field : channel.headersOf(index)) {
    headers.append({qs(field.name), qs(field.value)});
    namesUserAgent = namesUserAgent || stream_headers::sameName(field.name, userAgentHeader);
  }
  if (!namesUserAgent) headers.append({QString::fromLatin1(userAgentHeader), QString::fromLatin1(streamUserAgent)});
  return headers;
}

// Clicks anywhere on the video open the channel menu.
class TapLayer : public QWidget {
 public:
  TapLayer(QWidget *parent, std::function<void()> onTap) : QWidget(parent), m_onTap(std::move(onTap)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void mousePressEvent(QMouseEvent *event) override {
    event->accept();
    if (event->button() == Qt::LeftButton) m_onTap();
  }

 private:
  std::function<void()> m_onTap;
};

}  // namespace

void TvPlayer::setAudioOutput(MediaPlayer::AudioOutput output) { g_audioOutput = output; }

TvPlayer::TvPlayer(QWidget *parent)
    : QWidget(parent), m_localizations(AppLocalizations::of()), m_player(new MediaPlayer(g_audioOutput, this)) {
  setObjectName(QStringLiteral("tvPlayer"));
  theme::fillBackground(this, theme::kPlayerBackground);
  setFocusPolicy(Qt::StrongFocus);  // the video area's key listener

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_titleBar = new TitleBar({QString(), false, true, true, {}}, this);
  column->addWidget(m_titleBar);
  m_videoArea = new QWidget(this);
  m_videoArea->setObjectName(QStringLiteral("videoArea"));
  column->addWidget(m_videoArea, 1);
  if (platformShowsVideo()) m_view = new VideoView(m_player, m_videoArea);
  m_spinner = new Spinner(m_videoArea);
  m_banner = new QLabel(m_videoArea);
  m_banner->setObjectName(QStringLiteral("channelNameBanner"));
  m_banner->setAlignment(Qt::AlignCenter);
  m_banner->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_tapLayer = new TapLayer(m_videoArea, [this] { showMenuDialog(); });
  m_videoArea->installEventFilter(this);
  connect(&DesignScaler::current(), &DesignScaler::changed, this, &TvPlayer::layoutLayers);

  m_channelListsChangedSubscription = eventBus().subscribe<ChannelListsChangedEvent>(
      [self = QPointer<TvPlayer>(this)](const ChannelListsChangedEvent &) {
        QTimer::singleShot(100, self, [self] {
          if (self) self->reInit();
        });
      });
  m_changeChannelSubscription =
      eventBus().subscribe<ChangChannelEvent>([this](const ChangChannelEvent &event) { changeChannelEvent(event); });
  build();
  initAll();
  // At start the store is usually open and the groups read ahead by now: taken here, the first
  // channel's stream opens before this screen is shown, while its window and OpenGL are set up.
  groups_loader::deliverReady();
}

TvPlayer::~TvPlayer() {
  // The view lets go of mpv first; then mpv is released.
  m_player->dispose();
}

void TvPlayer::initAll() {
  const auto start = [self = QPointer<TvPlayer>(this)](std::shared_ptr<PreferenceStore> store) {
    if (!self) return;
    self->m_preferences = std::move(store);
    userRegister();
    offerUpdate(self);
    self->fetchChannelDataInBackground([self](std::optional<ChannelData> loaded) {
      if (!self) return;
      if (loaded) self->applyChannelData(std::move(*loaded));
      if (!loaded || !self->hasChannels()) {
        // Nothing to play: say so, then put the playlists page in the player's place as the home
        // screen, rather than a black window or a page whose back arrow leads to one. Choosing a
        // playlist there starts a new player.
        showToast(QStringLiteral("error"));
        // From the event loop: this may run while the player itself is being shown.
        QTimer::singleShot(0, self, [self] {
          if (Navigator *navigator = Navigator::of(self)) navigator->replace(new TvSettingPage(QStringLiteral("home")));
        });
        return;
      }
      self->initChannel();
      self->initPlayer();
      self->showAndDismissChannelName();
      self->checkChannelListUpdate();
      self->setFocus();
    });
  };
  // The app has usually opened the store already: then the groups are loaded while the window is
  // still being shown for the first time.
  if (std::shared_ptr<PreferenceStore> store = sharedPreferencesIfOpen())
    start(std::move(store));
  else
    openSharedPreferences(start);
}

std::optional<TvPlayer::ChannelData> TvPlayer::channelData(std::shared_ptr<std::vector<ChannelList>> groups,
                                                           const QString &switchLine) {
  if (!groups) return std::nullopt;
  ChannelData loaded{std::move(groups), {switchLine}};
  for (const ChannelList &group : *loaded.groups) loaded.menuNames << qs(group.name.value_or(std::string()));
  return loaded;
}

void TvPlayer::applyChannelData(ChannelData loaded) {
  m_menuNames = std::move(loaded.menuNames);
  m_groupLists = std::move(loaded.groups);
}

// Reads the stored groups; false when they cannot be loaded, leaving the groups in use as they were.
bool TvPlayer::fetchChannelData() {
  const std::shared_ptr<const std::string> stored = playback_state::storedGroupsInUse(*m_preferences);
  std::optional<ChannelData> loaded = channelData(groups_loader::read(stored.get()), qs(m_localizations->switchLine()));
  if (!loaded) return false;
  applyChannelData(std::move(*loaded));
  return true;
}

// fetchChannelData with the deciphering and parsing on a worker thread (a big playlist takes a
// good part of a second, and at start-up it has usually been read ahead); `done` runs on the UI
// thread.
void TvPlayer::fetchChannelDataInBackground(std::function<void(std::optional<ChannelData>)> done) {
  groups_loader::load(playback_state::storedGroupsInUse(*m_preferences),
                      [switchLine = qs(m_localizations->switchLine()), done = std::move(done)](
                          groups_loader::Groups groups) { done(channelData(std::move(groups), switchLine)); });
}

bool TvPlayer::hasChannels() const { return ChannelPosition::hasChannels(*m_groupLists); }

void TvPlayer::initChannel() {
  const playback_state::SavedPosition saved = playback_state::savedPosition(*m_preferences);
  moveTo(ChannelPosition::restore(*m_groupLists, saved.menuIndex, saved.channelIndex));
}

void TvPlayer::moveTo(ChannelPosition position) {
  m_position = position;
  m_currentChannel = position.channelIn(*m_groupLists);
}

void TvPlayer::initPlayer() {
  connect(m_player, &MediaPlayer::error, this, &TvPlayer::fallBackToNextAddress);
  connect(m_player, &MediaPlayer::playingChanged, this, [this](bool playing) {
    if (!playing) return;
    m_showLoading = false;
    build();
  });
  connect(m_player, &MediaPlayer::completedChanged, this, [this](bool completed) {
    if (completed) QTimer::singleShot(100, this, &TvPlayer::keydownAction);
  });
  openFirstAddress();
}

void TvPlayer::openFirstAddress() {
  m_playerStarted = true;
  m_urlIndex = 0;
  openAddress(0);
  m_isReady = true;
  build();
}

void TvPlayer::openAddress(int index) {
  if (index < 0 || index >= static_cast<int>(m_currentChannel.urls.size())) return;
  const auto at = static_cast<size_t>(index);
  m_player->open(qs(m_currentChannel.urls[at]), streamHeaders(m_currentChannel, at));
}

// The address playing failed (an address that is not a network stream counts as failed too): the
// channel's next address is tried, up to the last one, with no way round to the first. Once the
// next address is asked for, the player drops whatever else mpv logs for the failed one, so one
// failed address moves on once.
void TvPlayer::fallBackToNextAddress(const QString &error) {
  if (error.isEmpty()) return;
  if (m_urlIndex < static_cast<int>(m_currentChannel.urls.size()) - 1) openAddress(++m_urlIndex);
}

void TvPlayer::reInit() {
  if (!m_preferences) return;
  if (!fetchChannelData() || !hasChannels()) {
    showToast(QStringLiteral("error"));
    return;
  }
  initChannel();
  reInitPlayer();
}

void TvPlayer::reInitPlayer() {
  if (!m_playerStarted) return initPlayer();  // the first start never got as far
  m_urlIndex = 0;
  openAddress(0);
  m_isReady = true;
  build();
}

void TvPlayer::showAndDismissChannelName() {
  m_showLoading = true;
  m_showChannelName = true;
  build();
  // Never cancelled: whichever timer fires first hides the banner.
  QTimer::singleShot(3000, this, [this] {
    m_showChannelName = false;
    build();
  });
}

QString TvPlayer::channelNameText() const { return qs(m_currentChannel.name.value_or(std::string())); }

void TvPlayer::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // At start the groups read ahead are usually ready by now, but their delivery waits in the
  // event queue behind the first paint; taken here, the first channel opens before it.
  groups_loader::deliverReady();
}

void TvPlayer::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Select:
    case Qt::Key_Escape:
      m_pressedKey = event->key();
      event->accept();  // the key acts when released
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// A held key is released once (platform/key_model.h): each press acts once, on release.
// Only the release of a press the player took acts: the Escape that closed a page over the player
// is released on the player.
void TvPlayer::keyReleaseEvent(QKeyEvent *event) {
  if (event->key() != m_pressedKey) return QWidget::keyReleaseEvent(event);
  m_pressedKey = 0;
  onPressed(event->key());
}

void TvPlayer::onPressed(int key) {
  if (!m_isReady) return;
  switch (key) {
    case Qt::Key_Up:
      return keyupAction();
    case Qt::Key_Down:
      return keydownAction();
    case Qt::Key_Select:
      return showMenuDialog();
    case Qt::Key_Left:
      return switchUrlLeft();
    case Qt::Key_Right:
      return switchUrlRight();
    case Qt::Key_Escape:
      return escapePressed();
    default:
      return;
  }
}

void TvPlayer::keydownAction() {
  if (!hasChannels()) return;
  moveTo(m_position.next(*m_groupLists));
  changeChannel();
}

void TvPlayer::keyupAction() {
  if (!hasChannels()) return;
  moveTo(m_position.previous(*m_groupLists));
  changeChannel();
}

void TvPlayer::changeChannel() {
  showAndDismissChannelName();
  playback_state::savePosition(*m_preferences, m_position.menuIndex, m_position.channelIndex);
  m_urlIndex = 0;
  m_player->stop();
  openAddress(0);
}

void TvPlayer::changeChannelEvent(const ChangChannelEvent &event) {
  const ChannelPosition picked{event.menuIndex, event.channelIndex};
  if (!picked.isIn(*m_groupLists)) return;
  moveTo(picked);
  changeChannel();
}

void TvPlayer::switchUrlRight() { switchUrl(true); }
void TvPlayer::switchUrlLeft() { switchUrl(false); }

void TvPlayer::switchUrl(bool right) {
  const int n = static_cast<int>(m_currentChannel.urls.size());
  if (n < 2) {
    showToast(qs(m_localizations->switchLine()) + QStringLiteral(" 1/1"));
    return;
  }
  m_showLoading = true;
  build();
  if (right)
    m_urlIndex = m_urlIndex < n - 1 ? m_urlIndex + 1 : 0;
  else
    m_urlIndex = m_urlIndex < 1 ? n - 1 : m_urlIndex - 1;
  showToast(qs(m_localizations->switchLine()) + QStringLiteral(" %1/%2").arg(m_urlIndex + 1).arg(n));
  openAddress(m_urlIndex);
  build();
}

bool TvPlayer::leaveFullScreen() { return full_screen::leave(); }

void TvPlayer::escapePressed() {
  // A windowed player has no fullscreen to leave; Escape takes a remote up to the title bar, its
  // only way to fullscreen and to quitting.
  if (!leaveFullScreen() && m_titleBar->isVisible()) m_titleBar->enterFromBelow();
}

void TvPlayer::showMenuDialog() {
  Navigator *navigator = Navigator::of(this);
  if (!navigator || !m_isReady || navigator->overlayCount() > 0) return;
  Navigator::OverlayOptions options;
  options.barrierColor = Qt::transparent;
  options.centred = false;
  options.fadeMs = 200;
  navigator->showOverlay(new Menu(m_menuNames, m_groupLists, m_position.menuIndex, m_position.channelIndex), options);
}

void TvPlayer::checkChannelListUpdate() {
  m_refreshCheck = new SourceRefreshCheck(this, m_preferences, m_localizations);
  connect(m_refreshCheck, &SourceRefreshCheck::finished, this, &TvPlayer::refreshCheckFinished);
  // From the event loop: the channels may be taken while the player is still being made, and a
  // check with nothing to compare finishes at once, before anyone could have connected to it.
  QTimer::singleShot(0, m_refreshCheck, &SourceRefreshCheck::checkChannelListUpdate);
}

void TvPlayer::refreshChannelLists() {
  if (m_refreshCheck) m_refreshCheck->refreshChannelLists();
}

void TvPlayer::build() {
  m_titleBar->setVisible(m_isReady && !TitleBarStateModel::instance().isFullScreen());
  m_spinner->setVisible(m_isReady && m_showLoading);
  m_banner->setText(channelNameText());
  m_banner->setVisible(m_isReady && m_showChannelName);
  m_tapLayer->setVisible(m_isReady);
  layoutLayers();
}

void TvPlayer::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutLayers();
}

bool TvPlayer::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_videoArea && event->type() == QEvent::Resize) layoutLayers();
  return QWidget::eventFilter(watched, event);
}

void TvPlayer::layoutLayers() {
  const QRect area = m_videoArea->rect();
  if (m_view) m_view->setGeometry(area);
  m_tapLayer->setGeometry(area);
  m_spinner->setGeometry(QRect(area.center() - QPoint(20, 20), QSize(40, 40)));
  const DesignScaler &s = DesignScaler::current();
  const int bannerWidth = s.wi(200);
  const int bannerHeight = s.spi(30);
  m_banner->setGeometry((area.width() - bannerWidth) / 2, area.height() - s.hi(10) - bannerHeight, bannerWidth,
                        bannerHeight);
  m_banner->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: %2px;"
                                         " font-size: %3px; }")
                              .arg(theme::cssColour(theme::kBannerBackground))
                              .arg(s.spi(15))
                              .arg(std::max(1, s.spi(14))));
  m_spinner->raise();
  m_banner->raise();
  m_tapLayer->raise();
}

}  // namespace kestrel
