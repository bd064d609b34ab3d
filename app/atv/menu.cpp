/*
 * Implements the channel menu as two list views backed by small models that read the menu's names
 * and group lists on demand, with a delegate that paints each row. Row 0 of the group column opens
 * the playlists page. Row N shows group N-1's channels through m_groupChannels, a pointer into the
 * shared group lists, which stays valid because the menu holds their shared_ptr. Keys from either
 * view reach onPressed, which updates m_menuIndex, m_channelIndex and m_focusColumn, reloads the
 * channel model and repaints; the delegate reads those fields back when painting. Picking a
 * channel publishes a ChangChannelEvent and closes the overlay.
 */
#include "atv/menu.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "atv/tv_setting_page.h"
#include "common/design_scaler.h"
#include "common/navigator.h"
#include "common/theme.h"
#include "controls/ensure_visible.h"
#include "controls/focus_keyboard_listener.h"
#include "controls/icons.h"
#include "global.h"
#include "providers/full_screen.h"
#include "providers/title_bar_state_model.h"
#include "tool/event_bus.h"
#include "tool/qt_text.h"

namespace kestrel {

// Rows of one column: a count and a text per row, read from the menu's lists on demand.
class MenuColumnModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;
  // Callbacks supplied by Menu; while count is unset the model reports no rows.
  std::function<int()> count;
  std::function<QString(int)> text;

  // A flat list has rows only under the invalid root index, so any valid parent gets 0 rows.
  int rowCount(const QModelIndex &parent) const override { return parent.isValid() || !count ? 0 : count(); }
  QVariant data(const QModelIndex &index, int role) const override {
    if (role != Qt::DisplayRole || !text) return {};
    return text(index.row());
  }
  // A full reset makes the view ask count and text again; used when the channel column switches to
  // another group.
  void reload() {
    beginResetModel();
    endResetModel();
  }
};

namespace {

// Draws the rows: red behind the current row of the column that has the keys; in the group
// column the current group's text turns light blue while the channels have the keys; in the
// channel column a play mark before the playing channel.
class RowDelegate : public QStyledItemDelegate {
 public:
  RowDelegate(Menu *menu, Menu::Column column, std::function<bool(int)> isPlaying)
      : QStyledItemDelegate(menu), m_menu(menu), m_column(column), m_isPlaying(std::move(isPlaying)) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const DesignScaler &s = DesignScaler::current();
    const int row = index.row();
    // This compares against the menu's focus column, not Qt focus, so the red row follows
    // m_focusColumn.
    const bool keys = m_menu->focusColumn() == m_column;
    // Indices are read at paint time, so moving the highlight needs only a viewport update, not a
    // model change.
    const int current = m_column == Menu::Column::Menu ? m_menu->menuIndex() : m_menu->channelIndex();
    if (keys && row == current) painter->fillRect(option.rect, QColor::fromRgba(theme::kMenuKeysRow));
    QColor textColor = Qt::white;
    // Example: with the channel column holding the keys and group row 3 selected, row 3 of the
    // group column gets no red fill but its text turns light blue.
    if (m_column == Menu::Column::Menu && !keys && row == current)
      textColor = QColor::fromRgba(theme::kMenuCurrentGroupText);
    QRect area = option.rect;
    if (m_column == Menu::Column::Menu) {
      area.adjust(s.wi(10), 0, -s.wi(10), 0);
    } else {
      area.adjust(s.wi(5), 0, -s.wi(5), 0);
      // Every channel row keeps this slot whether or not it is playing, so channel names line up.
      const int slot = s.wi(14);
      if (m_isPlaying(row)) {
        const int icon = s.spi(16);
        // The icon is centred in the slot: with slot 14 and icon 16 it starts (14 - 16) / 2 = -1,
        // one pixel left of the area.
        icons::icon(icons::Shape::PlayCircle)
            .paint(painter, QRect(area.left() + (slot - icon) / 2, area.center().y() - icon / 2, icon, icon));
      }
      area.setLeft(area.left() + slot + s.wi(3));
    }
    QFont font = option.font;
    font.setPixelSize(std::max(1, s.spi(12)));
    painter->setFont(font);
    painter->setPen(textColor);
    // Clipping keeps a long name inside its text area; it is switched off again because the same
    // painter draws the following rows.
    painter->setClipRect(area);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data().toString());
    painter->setClipping(false);
  }

  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
    // Every row gets the same height from kRowHeightUnits, the value rowHeight also uses, so
    // jumpNear's scroll arithmetic matches the drawn rows.
    return {1, static_cast<int>(std::lround(DesignScaler::current().sp(Menu::kRowHeightUnits)))};
  }

 private:
  Menu *m_menu;
  Menu::Column m_column;
  std::function<bool(int)> m_isPlaying;
};

// A column takes no keys of its own: the menu's key handler answers the keys it knows, and the
// others travel on to the enclosing widgets instead of moving the column's current row (Home,
// End, page keys, type-to-search).
class MenuColumnView : public QListView {
 public:
  using QListView::QListView;

 protected:
  void keyPressEvent(QKeyEvent *event) override { event->ignore(); }
};

QListView *makeColumn(QWidget *parent, QRgb background) {
  auto *view = new MenuColumnView(parent);
  view->setFrameShape(QFrame::NoFrame);
  view->setUniformItemSizes(true);  // constant time layout, whatever the number of rows
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With no selection, the highlighted row comes only from the delegate reading the menu's
  // indices.
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setFocusPolicy(Qt::StrongFocus);
  view->setAutoFillBackground(false);
  view->viewport()->setAutoFillBackground(false);
  // HexArgb keeps the colour's alpha in the style sheet, and the background autofill is off so
  // that colour is the only fill.
  view->setStyleSheet(QStringLiteral("QListView { background: %1; border: none; }")
                          .arg(QColor::fromRgba(background).name(QColor::HexArgb)));
  return view;
}

}  // namespace

Menu::Menu(QStringList menuNames, Groups groupLists, int playingMenuIndex, int playingChannelIndex, QWidget *parent)
    : QWidget(parent),
      m_menuNames(std::move(menuNames)),
      m_groupLists(std::move(groupLists)),
      m_playingMenuIndex(playingMenuIndex),
      m_playingChannelIndex(playingChannelIndex) {
  setObjectName(QStringLiteral("channelMenu"));
  // The menu paints no background of its own; clicks on its bare area reach mousePressEvent.
  setAttribute(Qt::WA_NoSystemBackground);
  m_menuView = makeColumn(this, theme::kMenuGroupColumn);
  m_channelView = makeColumn(this, theme::kMenuChannelColumn);
  m_menuView->setObjectName(QStringLiteral("menuColumn"));
  m_channelView->setObjectName(QStringLiteral("channelColumn"));

  m_menuModel = new MenuColumnModel(this);
  m_menuModel->count = [this] { return static_cast<int>(m_menuNames.size()); };
  // QStringList::value returns an empty string for an out-of-range row instead of failing.
  m_menuModel->text = [this](int row) { return m_menuNames.value(row); };
  m_channelModel = new MenuColumnModel(this);
  // While no group is selected, as on row 0, the channel column has zero rows.
  m_channelModel->count = [this] { return m_groupChannels ? static_cast<int>(m_groupChannels->size()) : 0; };
  m_channelModel->text = [this](int row) {
    // Asked only for rows below count, so m_groupChannels is non-null here; a channel without a
    // name shows as empty text.
    return qs((*m_groupChannels)[static_cast<size_t>(row)].name.value_or(std::string()));
  };
  m_menuView->setModel(m_menuModel);
  m_channelView->setModel(m_channelModel);
  m_menuView->setItemDelegate(new RowDelegate(this, Column::Menu, [](int) { return false; }));
  // A row is marked only while the browsed group is the playing one, so the same index in another
  // group stays unmarked.
  m_channelView->setItemDelegate(new RowDelegate(this, Column::Channel, [this](int row) {
    return row == m_playingChannelIndex && m_menuIndex == m_playingMenuIndex;
  }));

  for (QListView *view : {m_menuView, m_channelView}) {
    // Both views share one key handler, which branches on m_focusColumn rather than on the view
    // that got the key.
    new FocusKeyboardListener(view, [this](int key) { return onPressed(key); });
    EnsureVisible *reveal = EnsureVisible::forView(view);
    // Only the channel column's helper is kept, for showEvent to re-centre the focused channel.
    if (view == m_channelView) m_channelReveal = reveal;
  }
  connect(m_menuView, &QListView::clicked, this, [this](const QModelIndex &index) { menuOnTap(index.row()); });
  connect(m_channelView, &QListView::clicked, this, [this](const QModelIndex &index) { channelOnTap(index.row()); });

  m_fullScreenButton = new QToolButton(this);
  m_fullScreenButton->setObjectName(QStringLiteral("menuFullScreenButton"));
  m_fullScreenButton->setAutoRaise(true);
  m_fullScreenButton->setFocusPolicy(Qt::NoFocus);
  m_fullScreenButton->setIcon(icons::icon(icons::Shape::FullScreenCorners));
  m_fullScreenButton->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
  connect(m_fullScreenButton, &QToolButton::clicked, this, &Menu::toggleFullScreen);

  // Geometry depends on the full-screen state and on the scale, so a change in either places the
  // columns and button again.
  connect(&TitleBarStateModel::instance(), &TitleBarStateModel::changed, this, &Menu::relayout);
  connect(&DesignScaler::current(), &DesignScaler::changed, this, &Menu::relayout);
  initAll();
}

Menu::~Menu() = default;

int Menu::rowHeight() const { return static_cast<int>(std::lround(DesignScaler::current().sp(kRowHeightUnits))); }

void Menu::initAll() {
  // Starts on the playing group and channel; m_focusColumn is already Channel by default.
  m_menuIndex = m_playingMenuIndex;
  m_channelIndex = m_playingChannelIndex;
  // true keeps m_channelIndex on the playing channel instead of resetting it to 0.
  fetchChannelsData(true);
  relayout();
  jumpNear(m_menuView, m_menuIndex);
  jumpNear(m_channelView, m_channelIndex);
  // Does nothing when the playing row is 0 or its group is empty, and the menu then sets no focus
  // itself.
  focusChannelRow();
}

void Menu::fetchChannelsData(bool keepChannelIndex) {
  // Group-column row N maps to group N-1: row 0 and any row past the last group leave
  // m_groupChannels null.
  const int group = m_menuIndex - 1;
  m_groupChannels = group >= 0 && group < static_cast<int>(m_groupLists->size())
                        ? &(*m_groupLists)[static_cast<size_t>(group)].channels
                        : nullptr;
  if (!keepChannelIndex) m_channelIndex = 0;
  // The reset must follow the pointer change, so the view reads count and text from the new group.
  m_channelModel->reload();
  m_isReady = true;
  redraw();
}

// Puts `row` near the middle without animation: (row + 1 - k) rows down, k = half the window
// width in rows, rounded up.
void Menu::jumpNear(QListView *view, int row) {
  // Lays the rows out now so the scroll bar range covers them before setValue; a stale range would
  // clamp the value.
  view->doItemsLayout();
  const double height = rowHeight();
  // Example: window width 1920 and row height 36 give k = ceil(26.67) = 27, so row 40 scrolls to
  // (40 + 1 - 27) * 36 = 504.
  const double k = std::ceil(Global::windowWidth / height / 2);
  const double target = (row + 1 - k) * height;
  // Rows near the top give a target of 0 or less and leave the scroll position as it is.
  if (target > 0) view->verticalScrollBar()->setValue(static_cast<int>(target));
}

void Menu::focusMenuRow() {
  setFocusProxy(m_menuView);  // whoever focuses the menu reaches the column with the keys
  m_menuView->setFocus();
  m_menuView->setCurrentIndex(m_menuModel->index(m_menuIndex));
}

void Menu::focusChannelRow() {
  // With no channel to focus, the focus proxy and focus stay as they were.
  if (!m_groupChannels || m_groupChannels->empty()) return;
  setFocusProxy(m_channelView);
  m_channelView->setFocus();
  m_channelView->setCurrentIndex(m_channelModel->index(m_channelIndex));
}

void Menu::redraw() {
  // Row 0 has no channels, so the channel column is hidden while that row is current.
  m_channelView->setVisible(m_menuIndex != 0);
  m_menuView->viewport()->update();
  m_channelView->viewport()->update();
}

KeyResult Menu::onPressed(int key) {
  const bool menuColumn = m_focusColumn == Column::Menu;
  switch (key) {
    case Qt::Key_Left:
      m_focusColumn = Column::Menu;
      redraw();
      focusMenuRow();
      return KeyResult::Handled;
    case Qt::Key_Right:
      // Right moves over only when the current group has channels; the key is consumed either way.
      if (m_menuIndex >= 1 && m_groupChannels && !m_groupChannels->empty()) {
        m_focusColumn = Column::Channel;
        redraw();
        focusChannelRow();
      }
      return KeyResult::Handled;
    case Qt::Key_Up:
      if (menuColumn) {
        if (m_menuIndex > 0) {
          --m_menuIndex;
          focusMenuRow();
          // Moving up onto row 0 keeps the last group's channels loaded, but redraw hides them.
          if (m_menuIndex >= 1) fetchChannelsData(false);
        }
      } else {
        if (m_channelIndex > 0) --m_channelIndex;
        focusChannelRow();
      }
      redraw();
      return KeyResult::Handled;
    case Qt::Key_Down:
      if (menuColumn) {
        if (m_menuIndex < static_cast<int>(m_menuNames.size()) - 1) {
          ++m_menuIndex;
          focusMenuRow();
          // Each new group starts its channel row at 0.
          fetchChannelsData(false);
        }
      } else {
        // At the last channel Down changes nothing, so the index stays inside the group.
        if (m_groupChannels && m_channelIndex < static_cast<int>(m_groupChannels->size()) - 1) ++m_channelIndex;
        focusChannelRow();
      }
      redraw();
      return KeyResult::Handled;
    case FocusKeyboardListener::kSelectKey:
      if (menuColumn) {
        // The select key in the group column acts only on row 0; other groups are entered with
        // Right.
        if (m_menuIndex == 0) openPlaylists();
      } else {
        channelOnTap(m_channelIndex);
      }
      return KeyResult::Handled;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // The activation keys run the focused row's tap action.
      if (menuColumn)
        menuOnTap(m_menuIndex);
      else
        channelOnTap(m_channelIndex);
      return KeyResult::Handled;
    default:
      return KeyResult::Ignored;
  }
}

void Menu::menuOnTap(int row) {
  m_menuIndex = row;
  // Row 0 opens the playlists page and leaves the loaded channels as they are.
  if (row == 0) return openPlaylists();
  fetchChannelsData(false);
  // m_focusColumn is not changed, so tapping a group leaves the keys in the column that had them.
  m_menuView->setCurrentIndex(m_menuModel->index(row));
}

void Menu::channelOnTap(int row) {
  // row is the index within the browsed group and m_menuIndex the group-column row, so the first
  // group arrives as 1.
  eventBus().publish(ChangChannelEvent{row, m_menuIndex});
  close();
}

void Menu::close() {
  if (Navigator *navigator = Navigator::of(this)) navigator->closeOverlay(this);
}

void Menu::openPlaylists() {
  // The navigator is looked up first so the push still has it after the menu has closed itself.
  Navigator *navigator = Navigator::of(this);
  close();
  if (navigator) navigator->push(new TvSettingPage(QStringLiteral("menu")));
}

void Menu::toggleFullScreen() {
  // The callback only tests the QPointer and touches no member, so it works after close has
  // removed the menu.
  QPointer<Menu> self(this);
  close();
  full_screen::toggle([self] { return !self.isNull(); });
}

// Clicks on a column are taken by the views, so only clicks on the menu's own area arrive here and
// dismiss it.
void Menu::mousePressEvent(QMouseEvent *event) {
  // The empty area beside the columns.
  event->accept();
  close();
}

void Menu::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  relayout();
}

void Menu::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // The menu is built and focused before it is shown, when the column does not know its height
  // yet: centre the focused channel again now that it does.
  if (m_focusColumn == Column::Channel) m_channelReveal->reveal();
}

void Menu::relayout() {
  const DesignScaler &s = DesignScaler::current();
  const bool fullScreen = TitleBarStateModel::instance().isFullScreen();
  // In full screen there is no title bar strip to clear, so the columns start at the top and the
  // full-screen button is shown.
  const int top = fullScreen ? 0 : s.hi(22);
  const int menuWidth = s.wi(100);
  const int channelWidth = s.wi(140);
  m_menuView->setGeometry(0, top, menuWidth, height() - top);
  m_channelView->setGeometry(menuWidth, top, channelWidth, height() - top);
  const int icon = std::max(1, s.spi(12));
  m_fullScreenButton->setIconSize(QSize(icon, icon));
  m_fullScreenButton->adjustSize();
  // Placed at the right edge, 4 scaled units in and 2 below the columns' top.
  m_fullScreenButton->move(width() - m_fullScreenButton->width() - s.wi(4), top + s.hi(2));
  m_fullScreenButton->setVisible(fullScreen);
}

}  // namespace kestrel
