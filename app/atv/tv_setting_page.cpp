/*
 * Shows the saved playlists as a focusable list under an add button, and switches the app to the
 * one chosen. Once the store opens, the saved list is read and rebuild lays out one row per
 * playlist. Clicking or pressing Select on a row switches to it, and a long press opens a
 * Rename/Delete menu. A switch fetches a web address or reads a saved copy, parses it and stores
 * the groups in use. A home page is then replaced by a new player; any other page publishes
 * ChannelListsChangedEvent and pops back to the running player. m_switching allows one switch at a
 * time, switchFinished reports each outcome, and a file handed in before start waits in
 * m_fileToOpen.
 */
#include "atv/tv_setting_page.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "atv/channel_list_add_page.h"
#include "atv/channel_list_edit_page.h"
#include "atv/form_widgets.h"
#include "atv/playlist_loading.h"
#include "atv/tv_player.h"
#include "common/design_scaler.h"
#include "common/navigator.h"
#include "common/theme.h"
#include "common/toast.h"
#include "controls/arrow_focus.h"
#include "controls/dialog_box.h"
#include "controls/focus_keyboard_listener.h"
#include "controls/title_bar.h"
#include "controls/update_dialog.h"
#include "models/my_channel_list_variant.h"
#include "playlist/playlist_sources.h"
#include "preferences/groups_loader.h"
#include "preferences/shared_preferences.h"
#include "store/playback_state.h"
#include "tool/event_bus.h"
#include "tool/qt_text.h"
#include "tool/user_register.h"

namespace kestrel {
namespace {

// A playlist row: a full-width button that also opens its actions on a long mouse press.
class PlaylistRow : public QPushButton {
 public:
  // The timer runs for the listener's long-press time while the left button is held; on timeout
  // the pressed look is cleared before the menu callback runs.
  PlaylistRow(const QString &name, std::function<void()> longPress, QWidget *parent)
      : QPushButton(name, parent), m_longPress(std::move(longPress)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(FocusKeyboardListener::kLongPressMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
      m_longPressed = true;
      setDown(false);
      m_longPress();
    });
  }

 protected:
  void mousePressEvent(QMouseEvent *event) override {
    // Reset on every press, so an earlier long press never swallows a later click; only the left
    // button arms the timer.
    m_longPressed = false;
    if (event->button() == Qt::LeftButton) m_timer.start();
    QPushButton::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    // Stopping here makes a release before the interval a plain click.
    m_timer.stop();
    if (m_longPressed) {  // the long press took it: no click
      event->accept();
      return;
    }
    QPushButton::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> m_longPress;
  QTimer m_timer;
  bool m_longPressed = false;
};

}  // namespace

TvSettingPage::TvSettingPage(const QString &openedFrom, QWidget *parent)
    : QWidget(parent), m_openedFrom(openedFrom), m_localizations(AppLocalizations::of()) {
  setObjectName(QStringLiteral("tvSettingPage"));
  theme::fillBackground(this, theme::kPageBackground);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Only a page that is not home gets a close action, which pops it off the navigator.
  TitleBarConfig bar{QStringLiteral("Kestrel"), !isHome(), false, false, {}};
  if (!isHome())
    bar.onClose = [this] {
      if (Navigator *navigator = Navigator::of(this)) navigator->popPage(this);
    };
  m_titleBar = new TitleBar(bar, this);
  column->addWidget(m_titleBar);

  auto *scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  m_list = new QWidget(scroll);
  m_rows = new QVBoxLayout(m_list);
  scroll->setWidget(m_list);
  column->addWidget(scroll, 1);
  // Every size follows the window: the rows are built again at their new size.
  connect(&DesignScaler::current(), &DesignScaler::changed, this, [this] {
    // Before the list is read there are no rows to rebuild.
    if (m_started) rebuild();
  });

  initAll();
}

TvSettingPage::~TvSettingPage() = default;

void TvSettingPage::initAll() {
  // The QPointer drops the callback if the page closed before the store opened; registration and
  // the update offer run only on the home page.
  openSharedPreferences([self = QPointer<TvSettingPage>(this)](std::shared_ptr<PreferenceStore> store) {
    if (!self) return;
    self->m_preferences = std::move(store);
    if (self->isHome()) {
      userRegister();
      offerUpdate(self);
    }
    self->getMyChannelLists();
  });
}

void TvSettingPage::getMyChannelLists() {
  // If the stored lists cannot be read, m_started stays false. Adding then stays refused, and a
  // later openPlaylistFile only keeps the path.
  try {
    m_lists = playback_state::readMyChannelLists(*m_preferences);
  } catch (const std::exception &) {
    // Stored playlists that cannot be read: the page stays as its bare background.
    if (!m_fileToOpen.isEmpty()) Q_EMIT playlistFileOpened(false);
    return;
  }
  m_started = true;
  rebuild();
  Q_EMIT started();
  // std::exchange empties m_fileToOpen first, so the path is opened once, with m_started already
  // true.
  if (!m_fileToOpen.isEmpty()) openPlaylistFile(std::exchange(m_fileToOpen, {}));
}

void TvSettingPage::saveMyChannelLists() { playback_state::writeMyChannelLists(*m_preferences, m_lists); }

void TvSettingPage::rebuild() {
  QWidget *focused = focusWidget();
  // Only a focus on what is rebuilt here moves; the title bar's buttons keep theirs (maximise
  // pressed by keys rebuilds the rows).
  const bool focusInRows = focused && m_list->isAncestorOf(focused);
  // Rows carry their index as the "row" property; the add button and title bar have none, which
  // gives -1.
  const QVariant rowProperty = focused ? focused->property("row") : QVariant();
  const int focusedRow = rowProperty.isValid() ? rowProperty.toInt() : -1;
  while (QLayoutItem *item = m_rows->takeAt(0)) {
    if (QWidget *w = item->widget()) w->deleteLater();
    delete item;
  }
  const DesignScaler &s = DesignScaler::current();
  m_rows->setContentsMargins(s.wi(30), 0, s.wi(30), 0);
  m_rows->setSpacing(s.hi(4));
  if (m_lists.empty()) m_rows->addSpacing(s.hi(30));
  m_rows->addWidget(buildAdd());
  std::vector<QWidget *> rows;
  for (int i = 0; i < static_cast<int>(m_lists.size()); ++i) {
    // Row i is built for m_lists[i]. Its handlers capture the index, not the record, so they read
    // the list as it stands when they fire.
    rows.push_back(buildMyChannelListCell(i, m_lists[static_cast<size_t>(i)]));
    m_rows->addWidget(rows.back());
  }
  m_rows->addSpacing(s.hi(10));
  m_rows->addStretch(1);
  // At once rather than when the layout gets round to it: focus cannot go to a hidden widget.
  for (int i = 0; i < m_rows->count(); ++i)
    if (QWidget *w = m_rows->itemAt(i)->widget()) w->setVisible(true);
  // Focus stays on the same row, or the one above a deleted last row, or the add button.
  QWidget *restore = m_addButton;
  // Example: with row 3 focused and the last of four deleted, three rows remain and min(3, 2) puts
  // focus on row 2.
  if (focusedRow >= 0 && !rows.empty()) restore = rows[std::min(static_cast<size_t>(focusedRow), rows.size() - 1)];
  setFocusProxy(restore);
  // Focus is taken back only when the page itself, nothing, or a rebuilt row held it.
  if (hasFocus() || !focused || focusInRows) restore->setFocus();
}

// Each call replaces m_addButton, which is rebuild's fallback focus target.
QWidget *TvSettingPage::buildAdd() {
  const DesignScaler &s = DesignScaler::current();
  auto *block = new QWidget(m_list);
  auto *column = new QVBoxLayout(block);
  column->setContentsMargins(0, s.hi(6), 0, s.hi(6));
  column->setSpacing(s.hi(2));
  auto *button = new QToolButton(block);
  button->setObjectName(QStringLiteral("addButton"));
  button->setText(QStringLiteral("+"));
  button->setFocusPolicy(Qt::StrongFocus);
  button->setCursor(Qt::PointingHandCursor);
  const int size = s.spi(28);
  button->setFixedSize(size, size);
  QFont plus = button->font();
  plus.setPixelSize(std::max(1, s.spi(22)));
  button->setFont(plus);
  button->setStyleSheet(QStringLiteral("QToolButton { color: white; background: transparent; border: none; }"
                                       "QToolButton:focus, QToolButton:hover { color: %1; }")
                            .arg(QColor(theme::kShade50).name()));
  activateOnEnter(button);
  arrowsMoveFocus(this, button);
  connect(button, &QToolButton::clicked, this, &TvSettingPage::openAddPage);
  auto *label = new QLabel(qs(m_localizations->addPlayList()), block);
  label->setObjectName(QStringLiteral("addLabel"));
  label->setStyleSheet(QStringLiteral("color: white;"));
  QFont text = label->font();
  text.setPixelSize(std::max(1, s.spi(10)));
  label->setFont(text);
  column->addWidget(button, 0, Qt::AlignHCenter);
  column->addWidget(label, 0, Qt::AlignHCenter);
  m_addButton = button;
  return block;
}

QWidget *TvSettingPage::buildMyChannelListCell(int index, const MyChannelList &record) {
  const DesignScaler &s = DesignScaler::current();
  // A long mouse press opens the same menu as a long Select.
  auto *row = new PlaylistRow(
      qs(record.name.value_or(std::string())), [this, index] { showMenu(index, m_lists[static_cast<size_t>(index)]); },
      m_list);
  row->setObjectName(QStringLiteral("playlistRow%1").arg(index));
  // rebuild reads this index back to keep focus on the same position.
  row->setProperty("row", index);
  row->setFocusPolicy(Qt::StrongFocus);
  activateOnEnter(row);
  arrowsMoveFocus(this, row);
  row->setMinimumHeight(s.hi(26));
  QFont f = row->font();
  f.setPixelSize(std::max(1, s.spi(12)));
  row->setFont(f);
  row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: white; background: %1; border: none;"
                                    " padding: 0 12px; }"
                                    "QPushButton:focus, QPushButton:hover { background: %2; }")
                         .arg(QColor(theme::kCard).name(), QColor(theme::kHighlight).name()));
  // Click and Select both lead to changeChannelList, which drops a request while a switch is
  // running.
  connect(row, &QPushButton::clicked, this, [this, index] { changeChannelList(m_lists[static_cast<size_t>(index)]); });
  new FocusKeyboardListener(
      row, [this, index](int key) { return onKeyPressed(key, m_lists[static_cast<size_t>(index)]); },
      [this, index](int key) { return onKeyLongPressed(key, index); });
  return row;
}

KeyResult TvSettingPage::onKeyPressed(int key, const MyChannelList &record) {
  if (key != FocusKeyboardListener::kSelectKey) return KeyResult::Ignored;
  changeChannelList(record);
  return KeyResult::Handled;
}

KeyResult TvSettingPage::onKeyLongPressed(int key, int index) {
  // An index past the end of m_lists is ignored rather than read.
  if (key != FocusKeyboardListener::kSelectKey || index >= static_cast<int>(m_lists.size())) return KeyResult::Ignored;
  showMenu(index, m_lists[static_cast<size_t>(index)]);
  return KeyResult::Handled;
}

void TvSettingPage::keyPressEvent(QKeyEvent *event) {
  if (moveFocusWithArrows(this, event->key())) return;
  QWidget::keyPressEvent(event);
}

void TvSettingPage::openAddPage() { pushAddPage({}); }

// The add page, whose new playlist is appended and stored, then handed to `then`; nothing but the
// limit's message when 50 are saved.
ChannelListAddPage *TvSettingPage::pushAddPage(std::function<void(const MyChannelList &added)> then) {
  // Before the list is read m_lists is empty, so saving an added playlist would store it alone;
  // nothing is added until then.
  if (!m_started) return nullptr;
  if (static_cast<int>(m_lists.size()) >= kPlaylistLimit) {
    showToast(qs(m_localizations->playListLimit()));
    return nullptr;
  }
  Navigator *navigator = Navigator::of(this);
  if (!navigator) return nullptr;
  auto *page = new ChannelListAddPage;
  // A result that does not convert to MyChannelList adds nothing.
  navigator->push(page, [self = QPointer<TvSettingPage>(this), then = std::move(then)](const QVariant &result) {
    if (!self || !result.canConvert<MyChannelList>()) return;
    const MyChannelList added = result.value<MyChannelList>();
    // Appended, stored and rebuilt before `then` runs, so a switch started by `then` finds the new
    // playlist saved.
    self->m_lists.push_back(added);
    self->saveMyChannelLists();
    self->rebuild();
    if (then) then(added);
  });
  return page;
}

void TvSettingPage::openPlaylistFile(const QString &path) {
  // Before the saved list is read, the path is kept and getMyChannelLists opens it later; a later
  // path replaces an earlier one.
  if (!m_started) {
    m_fileToOpen = path;
    return;
  }
  // A saved non-web playlist whose path matches under sameBytes is switched to directly rather
  // than added a second time.
  const auto saved = std::find_if(m_lists.begin(), m_lists.end(), [&path](const MyChannelList &record) {
    return record.from != kFromUrl && playlist_sources::sameBytes(qs(record.url.value_or(std::string())), path);
  });
  if (saved != m_lists.end()) return switchToOpenedFile(*saved);
  ChannelListAddPage *add = pushAddPage([self = QPointer<TvSettingPage>(this)](const MyChannelList &added) {
    if (self) self->switchToOpenedFile(added);
  });
  // With no add page (not started, at the limit, or no navigator), the open is reported as failed
  // at once.
  if (!add) return Q_EMIT playlistFileOpened(false);
  // addFinished(false) means the file was not added: the add page is popped and the open reported
  // as failed.
  connect(add, &ChannelListAddPage::addFinished, this, [this, add](bool added) {
    if (added) return;  // the new playlist comes back through the add page's result
    if (Navigator *navigator = Navigator::of(this)) navigator->popPage(add);
    Q_EMIT playlistFileOpened(false);
  });
  // Called after the connection, so a failure that addFile reports at once is still caught.
  add->addFile(path);
}

void TvSettingPage::switchToOpenedFile(const MyChannelList &record) {
  // SingleShotConnection forwards only the next switchFinished, so later switches from the rows
  // emit no playlistFileOpened.
  connect(this, &TvSettingPage::switchFinished, this, &TvSettingPage::playlistFileOpened, Qt::SingleShotConnection);
  changeChannelList(record);
}

// Rename and Delete for one row. The dialog closes after a saved rename or a delete, so it never
// acts on a position that now holds another playlist.
void TvSettingPage::showMenu(int index, const MyChannelList &record) {
  Navigator *navigator = Navigator::of(this);
  // m_menu keeps at most one menu open.
  if (!navigator || m_menu) return;
  auto *dialog = new DialogBox(QStringLiteral("playlistMenu"), {theme::kDialogBackground, 0, 10, 8, 4});
  auto *rename = new FormButton(qs(m_localizations->renameLabel()));
  rename->setObjectName(QStringLiteral("renameButton"));
  rename->setMinimumWidth(DesignScaler::current().wi(90));
  auto *remove = new FormButton(qs(m_localizations->deleteLabel()));
  remove->setObjectName(QStringLiteral("deleteButton"));
  dialog->addButton(rename);  // the first button has the focus
  dialog->addButton(remove);

  // record is captured by value for the edit page, and the edited result is written back by index.
  connect(rename, &QPushButton::clicked, this, [this, index, record] {
    Navigator *nav = Navigator::of(this);
    if (!nav) return;
    nav->push(new ChannelListEditPage(record), [self = QPointer<TvSettingPage>(this), index](const QVariant &result) {
      // The index check skips the write when the list has shrunk since the menu opened.
      if (!self || !result.canConvert<MyChannelList>() || index >= static_cast<int>(self->m_lists.size())) return;
      self->m_lists[static_cast<size_t>(index)] = result.value<MyChannelList>();
      self->saveMyChannelLists();
      if (self->m_menu) Navigator::of(self)->closeOverlay(self->m_menu);
      self->rebuild();
    });
  });
  connect(remove, &QPushButton::clicked, this, [this, index] {
    // An index no longer in the list stores nothing, but the menu still closes and the rows are
    // rebuilt.
    if (index < static_cast<int>(m_lists.size())) {
      m_lists.erase(m_lists.begin() + index);
      saveMyChannelLists();
    }
    if (m_menu) Navigator::of(this)->closeOverlay(m_menu);
    rebuild();
  });
  m_menu = dialog;
  navigator->showOverlay(dialog, {});  // Escape or a click outside closes it
  arrowsMoveFocus(dialog, rename);
  arrowsMoveFocus(dialog, remove);
}

void TvSettingPage::changeChannelList(const MyChannelList &record) {
  // A second request while a fetch runs is dropped; every path through applyContent ends in
  // endSwitch, which clears the flag.
  if (m_switching) return;
  m_switching = true;
  // Holds the web address or the saved copy's path; the web address is stored again with the
  // applied text.
  m_currentAddress = qs(record.url.value_or(std::string()));
  QPointer<TvSettingPage> self(this);
  if (record.from == kFromUrl) {
    playlist_loading::fetchWithMessages(m_currentAddress, this, *m_localizations, [self, record](std::string content) {
      if (self) self->applyContent(record, std::move(content));
    });
  } else {
    // A saved copy is read synchronously, so the switch ends before changeChannelList returns.
    applyContent(record, playlist_loading::readSavedCopy(m_currentAddress, *m_localizations));
  }
}

void TvSettingPage::applyContent(const MyChannelList &record, std::string content) {
  m_content = std::move(content);
  // Empty content ends the switch as failed; the fetch or read has already shown its message.
  if (m_content.empty()) return endSwitch(false);
  if (!getChannels(m_content)) return endSwitch(false);
  // The player that follows reads these groups at once; they are parsed meanwhile.
  if (isHome()) groups_loader::readAheadStored(playback_state::storedGroupsInUse(*m_preferences), m_currentGroups.json);
  // A web playlist is remembered with the text just applied, which a player's refresh check
  // compares against. A file clears it, and the check then ends without an offer.
  if (record.from == kFromUrl)
    playback_state::rememberWebSource(*m_preferences, toUtf8(m_currentAddress), m_content);
  else
    playback_state::forgetWebSource(*m_preferences);
  // switchFinished fires before the page is replaced or popped, while its connections are still
  // live.
  endSwitch(true);
  if (isHome())
    push();
  else
    pop();
}

bool TvSettingPage::getChannels(const std::string &content) {
  // An empty parse shows a message and stores nothing, so the groups in use stay as they were.
  m_currentGroups = parsePlaylist(content, m_localizations->undefinedGroup());
  if (m_currentGroups.empty()) {
    showToast(qs(m_localizations->getChannelsFailed()));
    return false;
  }
  playback_state::storeGroupsInUse(*m_preferences, m_currentGroups.json);
  return true;
}

void TvSettingPage::endSwitch(bool succeeded) {
  m_switching = false;
  Q_EMIT switchFinished(succeeded);
}

void TvSettingPage::push() {
  playback_state::makePlayerHome(*m_preferences);
  if (Navigator *navigator = Navigator::of(this)) navigator->replace(new TvPlayer);
}

void TvSettingPage::pop() {
  // Published before popping; the player underneath reloads its groups 100 ms later from its
  // subscription.
  eventBus().publish(ChannelListsChangedEvent{});
  if (Navigator *navigator = Navigator::of(this)) navigator->popPage(this);
}

}  // namespace kestrel
