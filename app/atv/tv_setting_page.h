#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "l10n/app_localizations.h"
#include "models/channel.h"
#include "playlist/playlist_parser.h"

class QVBoxLayout;
class QToolButton;

namespace kestrel {

class ChannelListAddPage;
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
  // A playlist file opened from the desktop: added through the add page as if picked there, then
  // switched to. A file whose bytes a saved playlist already holds is switched to instead.
  void openPlaylistFile(const QString &path);

 Q_SIGNALS:
  void started();
  void switchFinished(bool succeeded);
  void playlistFileOpened(bool opened);  // whether the file's playlist is now the one in use

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void initAll();
  void getMyChannelLists();
  ChannelListAddPage *pushAddPage(std::function<void(const MyChannelList &added)> then);
  void switchToOpenedFile(const MyChannelList &record);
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
  std::shared_ptr<const AppLocalizations> m_localizations;
  std::shared_ptr<PreferenceStore> m_preferences;
  std::vector<MyChannelList> m_lists;
  bool m_started = false;
  bool m_switching = false;  // a switch in progress ignores further ones
  QString m_fileToOpen;      // a playlist file to open once the saved playlists are read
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
