#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "l10n/app_localizations.h"
#include "models/channel.h"
#include "playlist/playlist_parser.h"

class QVBoxLayout;
class QToolButton;

namespace kestrel {

class PreferenceStore;
class TitleBar;
enum class KeyResult;

// The playlists page: lists the saved playlists, adds, renames and deletes them, and switches to
// one. Opened as the home screen ("home") or over the player from the channel menu ("menu").
class TvSettingPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPlaylistLimit = 50;

  explicit TvSettingPage(const QString &openedFrom, QWidget *parent = nullptr);
  ~TvSettingPage() override;

  const QString &openedFrom() const { return m_openedFrom; }
  bool isHome() const { return m_openedFrom == QStringLiteral("home"); }
  bool isStarted() const { return m_started; }
  const std::vector<MyChannelList> &myChannelLists() const { return m_lists; }

  void changeChannelList(const MyChannelList &record);
  void showMenu(int index, const MyChannelList &record);
  void openAddPage();

 Q_SIGNALS:
  void started();
  void switchFinished(bool succeeded);

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void initAll();
  void getMyChannelLists();
  void saveMyChannelLists();
  void rebuild();
  QWidget *buildAdd();
  QWidget *buildMyChannelListCell(int index, const MyChannelList &record);
  KeyResult onKeyPressed(int key, const MyChannelList &record);
  KeyResult onKeyLongPressed(int key, int index);
  void applyContent(const MyChannelList &record, std::string content);
  bool getChannels(const std::string &content);
  void push();
  void pop();
  void endSwitch(bool succeeded);

  QString m_openedFrom;
  std::shared_ptr<const AppLocalizations> localizations;
  std::shared_ptr<PreferenceStore> preferences;
  std::vector<MyChannelList> m_lists;
  bool m_started = false;
  bool m_switching = false;  // a switch in progress ignores further ones
  QString m_currentAddress;
  std::string m_content;
  ParsedPlaylist m_currentGroups;

  TitleBar *m_titleBar;
  QWidget *m_list;
  QVBoxLayout *m_rows;
  QPointer<QToolButton> m_addButton;
  QPointer<QWidget> m_menu;  // the Rename/Delete dialog while it is open
};

}  // namespace kestrel
