#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "models/channel.h"

class QListView;
class QToolButton;

namespace kestrel {

class EnsureVisible;
class MenuColumnModel;
enum class KeyResult;

// The channel menu over the player: groups on the left (entry 0 leads to the playlists page),
// the channels of the selected group on the right with the playing one marked. A pick is
// published as a ChangChannelEvent; the menu then closes. The columns are item views, so groups
// of tens of thousands of channels cost no widget per row.
class Menu : public QWidget {
  Q_OBJECT
 public:
  using Groups = std::shared_ptr<const std::vector<ChannelList>>;

  // The menu keeps the lists it was given, also when the player reloads its own meanwhile.
  Menu(QStringList menuNames, Groups groupLists, int playingMenuIndex, int playingChannelIndex,
       QWidget *parent = nullptr);
  ~Menu() override;

  enum class Column { Menu, Channel };

  int menuIndex() const { return m_menuIndex; }
  int channelIndex() const { return m_channelIndex; }
  Column focusColumn() const { return m_focusColumn; }
  bool isReady() const { return m_isReady; }
  QListView *menuColumn() const { return m_menuView; }
  QListView *channelColumn() const { return m_channelView; }

  KeyResult onPressed(int key);
  void menuOnTap(int row);
  void channelOnTap(int row);

  static constexpr double kRowHeightUnits = 36;  // scaled font units

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

 private:
  void initAll();
  void fetchChannelsData(bool keepChannelIndex);
  void focusMenuRow();
  void focusChannelRow();
  void jumpNear(QListView *view, int row);
  void redraw();
  void relayout();
  void close();
  void openPlaylists();
  void toggleFullScreen();
  int rowHeight() const;

  QStringList m_menuNames;
  Groups m_groupLists;
  const int m_playingMenuIndex;
  const int m_playingChannelIndex;
  int m_menuIndex = 0;
  int m_channelIndex = 0;
  Column m_focusColumn = Column::Channel;
  const std::vector<Channel> *m_groupChannels = nullptr;
  bool m_isReady = false;

  QListView *m_menuView;
  QListView *m_channelView;
  MenuColumnModel *m_menuModel;
  MenuColumnModel *m_channelModel;
  QToolButton *m_fullScreenButton;
  EnsureVisible *m_channelReveal = nullptr;
};

}  // namespace kestrel
