#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "l10n/app_localizations.h"
#include "media/media_player.h"
#include "models/channel.h"
#include "models/channel_position.h"
#include "tool/event_bus.h"

class QLabel;

namespace kestrel {

class PreferenceStore;
class SourceRefreshCheck;
class Spinner;
class TitleBar;
class VideoView;

// The player screen: plays the channels of the playlist in use, full-window. Up and Down change
// channel across groups, Left and Right cycle the playing channel's addresses, Select or a click
// opens the channel menu, Escape leaves fullscreen.
class TvPlayer : public QWidget {
  Q_OBJECT
 public:
  using Groups = std::shared_ptr<const std::vector<ChannelList>>;

  explicit TvPlayer(QWidget *parent = nullptr);
  ~TvPlayer() override;

  // Where sound goes; machines without a sound device (test runners) discard it.
  static void setAudioOutput(MediaPlayer::AudioOutput output);

  // State, for the menu and for tests.
  const QStringList &menuNames() const { return m_menuNames; }
  const Groups &groupLists() const { return m_groupLists; }
  int menuIndex() const { return m_position.menuIndex; }
  int channelIndex() const { return m_position.channelIndex; }
  const Channel &currentChannel() const { return m_currentChannel; }
  int urlIndex() const { return m_urlIndex; }
  bool isReady() const { return m_isReady; }
  bool showLoading() const { return m_showLoading; }
  bool showChannelName() const { return m_showChannelName; }
  MediaPlayer *player() const { return m_player; }
  QString channelNameText() const;

  void keydownAction();
  void keyupAction();
  void switchUrlRight();
  void switchUrlLeft();
  void showMenuDialog();
  void refreshChannelLists();

 Q_SIGNALS:
  // The source refresh check of this start is over; `offered` when it asked about a reload.
  void refreshCheckFinished(bool offered);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // The groups in use as read from the store, and the menu's names for them.
  struct ChannelData {
    std::shared_ptr<std::vector<ChannelList>> groups;
    QStringList menuNames;
  };
  // Null groups (an unreadable text) give no data.
  static std::optional<ChannelData> channelData(std::shared_ptr<std::vector<ChannelList>> groups,
                                                const QString &switchLine);

  void initAll();
  bool fetchChannelData();
  void fetchChannelDataInBackground(std::function<void(std::optional<ChannelData>)> done);
  void applyChannelData(ChannelData data);
  bool hasChannels() const;
  void initChannel();
  void moveTo(ChannelPosition position);
  void initPlayer();
  void openFirstAddress();
  void reInit();
  void reInitPlayer();
  void showAndDismissChannelName();
  void onPressed(int key);
  void changeChannel();
  void changeChannelEvent(const ChangChannelEvent &event);
  void switchUrl(bool right);
  bool leaveFullScreen();  // false when the window was not fullscreen
  void escapePressed();
  void fallBackToNextAddress(const QString &error);
  void openAddress(int index);
  void checkChannelListUpdate();
  void build();
  void layoutLayers();

  std::shared_ptr<PreferenceStore> m_preferences;
  std::shared_ptr<const AppLocalizations> m_localizations;
  QStringList m_menuNames;
  Groups m_groupLists = std::make_shared<const std::vector<ChannelList>>();
  ChannelPosition m_position;  // of the playing channel
  Channel m_currentChannel;
  int m_urlIndex = 0;
  bool m_isReady = false;
  int m_pressedKey = 0;  // the key whose press the player took, until its release
  bool m_showLoading = true;
  bool m_showChannelName = true;
  bool m_playerStarted = false;

  MediaPlayer *m_player;
  QPointer<VideoView> m_view;  // none on platforms without OpenGL windows (headless)
  QPointer<SourceRefreshCheck> m_refreshCheck;
  Subscription m_channelListsChangedSubscription;
  Subscription m_changeChannelSubscription;

  TitleBar *m_titleBar;
  QWidget *m_videoArea;
  Spinner *m_spinner;
  QLabel *m_banner;
  QWidget *m_tapLayer;
};

}  // namespace kestrel
