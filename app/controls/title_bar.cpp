/*
 * Builds a row of five tool buttons around a centred title, keeps their icons and the bar's
 * visibility in step with the shared TitleBarStateModel, and sizes everything from the current
 * DesignScaler. Key events on the buttons go through eventFilter to buttonKey, which walks the row
 * and hands the focus back to the page below. enterFromBelow records where the focus came from in
 * m_cameFrom, and giveFocusBack returns it there or to the page's first focusable control. A left
 * press that no button takes starts a window drag.
 */
#include "controls/title_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>
#include <array>

#include "common/app_navigator.h"
#include "common/design_scaler.h"
#include "common/navigator.h"
#include "common/theme.h"
#include "controls/arrow_focus.h"
#include "controls/icons.h"
#include "platform/window_manager.h"
#include "providers/full_screen.h"
#include "providers/title_bar_state_model.h"

namespace kestrel {

TitleBar::TitleBar(TitleBarConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_layout(new QHBoxLayout(this)) {
  setObjectName(QStringLiteral("titleBar"));
  m_layout->setSpacing(0);
  // Buttons join the layout in the order they are made, which is the left-to-right order buttons()
  // and the arrows rely on; only one side of each choice is built.
  m_navigation = m_config.showBackButton ? addButton("backButton", [this] { leavePage(); })
                                         : addButton("settingsButton", [this] { AppNavigator::pushSettings(this); });
  m_gap = new QWidget(this);
  m_layout->addWidget(m_gap);
  m_title = new QLabel(m_config.titleText, this);
  m_title->setObjectName(QStringLiteral("titleLabel"));
  m_title->setAlignment(Qt::AlignCenter);
  m_title->setStyleSheet(QStringLiteral("color: white;"));
  m_title->setAttribute(Qt::WA_TransparentForMouseEvents);  // the title is part of the drag handle
  m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_layout->addWidget(m_title, 1);
  m_alwaysOnTop = addButton("alwaysOnTopButton", [this] { toggleAlwaysOnTop(); });
  m_minimize = addButton("minimizeButton", [] {
    if (auto *wm = WindowManager::instance()) wm->minimize();
  });
  m_sizeButton = m_config.showFullScreenButton ? addButton("fullScreenButton", [this] { toggleFullScreen(); })
                                               : addButton("maximizeButton", [this] { toggleMaximized(); });
  m_close = addButton("closeButton", [this] { closePressed(); });

  // Any change of the model, from this bar or another, runs refresh, which also shows or hides the
  // bar.
  auto &model = TitleBarStateModel::instance();
  connect(&model, &TitleBarStateModel::changed, this, &TitleBar::refresh);
  if (auto *wm = WindowManager::instance()) {
    // Fullscreen changes of the window go into the model, so every bar hears of them through its
    // changed signal.
    connect(wm, &WindowManager::enteredFullScreen, this, [] { TitleBarStateModel::instance().setIsFullScreen(true); });
    connect(wm, &WindowManager::leftFullScreen, this, [] { TitleBarStateModel::instance().setIsFullScreen(false); });
  }
  connect(&DesignScaler::current(), &DesignScaler::changed, this, &TitleBar::relayout);
  // Escape on a page with a back arrow goes back, as the arrow does.
  if (m_config.showBackButton && parent) parent->installEventFilter(this);
  // Sizes first, then icons and visibility, which need every button made.
  relayout();
  refresh();
}

bool TitleBar::eventFilter(QObject *watched, QEvent *event) {
  auto *button = qobject_cast<QToolButton *>(watched);
  // Presses and releases on the bar's own buttons go to buttonKey; beyond that only key presses on
  // the parent page are looked at.
  if (button && button->parent() == this && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    return buttonKey(button, static_cast<QKeyEvent *>(event));
  if (watched != parent() || event->type() != QEvent::KeyPress) return false;
  if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape) return false;
  leavePage();
  return true;
}

// Both the press and the release of the keys taken here stay in the bar: the page below acts on
// releases (the player zaps on a released Down).
bool TitleBar::buttonKey(QToolButton *button, QKeyEvent *event) {
  const bool press = event->type() == QEvent::KeyPress;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      // Moves on the press only; the release is swallowed as well.
      if (press) moveAlong(button, event->key() == Qt::Key_Right ? 1 : -1);
      return true;
    case Qt::Key_Up:
      // Up has nowhere to go above the bar and is kept from the page.
      return true;
    case Qt::Key_Down:
      if (press) giveFocusBack();
      return true;
    case Qt::Key_Escape:
      if (m_config.showBackButton) return false;  // the page's Escape: back
      if (press) giveFocusBack();
      return true;
    case Qt::Key_Select:
      // Pressed here, not by the page below, which may take Select for itself (the player's menu).
      sendSelectAsSpace(button, *event);
      return true;
    default:
      return false;
  }
}

void TitleBar::moveAlong(QToolButton *from, int step) {
  const std::array<QToolButton *, 5> row = buttons();
  // The button's index plus the step: from the minimise button (2) Right gives 3, the size button;
  // from the close button (4) it gives 5, outside the row, so nothing moves.
  const auto at = std::find(row.begin(), row.end(), from) - row.begin() + step;
  if (at >= 0 && at < std::ssize(row))
    row[static_cast<size_t>(at)]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// The button an Up from the page lands on.
QToolButton *TitleBar::entry() const { return m_config.showFullScreenButton ? m_sizeButton : m_navigation; }

void TitleBar::enterFromBelow() {
  if (!isVisible()) return;
  QWidget *focused = QApplication::focusWidget();
  // Focus already inside the bar is not recorded, so entering again keeps the control it first
  // came from.
  if (focused && !isAncestorOf(focused)) m_cameFrom = focused;
  entry()->setFocus(Qt::BacktabFocusReason);
}

void TitleBar::giveFocusBack() {
  QWidget *page = parentWidget();
  if (!page) return;
  // m_cameFrom is a QPointer and reads null once that control is deleted.
  if (m_cameFrom && takesArrowFocus(page, m_cameFrom)) return m_cameFrom->setFocus(Qt::TabFocusReason);
  // Entered some other way (a page made anew meanwhile): the page's first control after the bar.
  for (QWidget *w = m_close->nextInFocusChain(); w && w != m_close; w = w->nextInFocusChain()) {
    if (!isAncestorOf(w) && takesArrowFocus(page, w)) return w->setFocus(Qt::TabFocusReason);
  }
  // Nothing in the chain qualified: the page itself takes the focus.
  page->setFocus(Qt::TabFocusReason);
}

void TitleBar::setVisible(bool visible) {
  // A bar that hides keeps no focus: the keys go back to the page (the player after fullscreen by
  // keys), not to whatever follows in the focus chain.
  if (!visible && isAncestorOf(QApplication::focusWidget())) giveFocusBack();
  QWidget::setVisible(visible);
}

void TitleBar::setTitleText(const QString &text) {
  // Kept in the config too, so config() reports the text shown.
  m_config.titleText = text;
  m_title->setText(text);
}

QToolButton *TitleBar::addButton(const char *name, std::function<void()> action) {
  auto *button = new QToolButton(this);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRaise(true);
  // Reached by the arrows from the page below (Up from its first control) but never taken by a
  // click, so that remote keys stay with the page after a click on the bar.
  button->setFocusPolicy(Qt::TabFocus);
  button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                       "QToolButton:hover { background: %1; }"
                                       "QToolButton:focus { background: %2; }")
                            .arg(theme::cssColour(theme::kFocusWash), QColor(theme::kShade100).name()));
  activateOnEnter(button);  // as Space and Select do
  // Routes the button's key events through eventFilter.
  button->installEventFilter(this);
  connect(button, &QToolButton::clicked, this, std::move(action));
  m_layout->addWidget(button);
  return button;
}

void TitleBar::relayout() {
  const DesignScaler &s = DesignScaler::current();
  setFixedHeight(s.hi(22));
  m_layout->setContentsMargins(s.wi(8), 0, s.wi(8), 0);
  m_gap->setFixedWidth(s.wi(60));
  const QSize iconSize(s.spi(12), s.spi(12));
  for (QToolButton *b : buttons()) {
    b->setIconSize(iconSize);
    b->setFixedHeight(s.hi(22));
  }
  QFont font = m_title->font();
  // Held at one pixel or more, as a pixel size must be positive.
  font.setPixelSize(std::max(1, s.spi(13)));
  m_title->setFont(font);
}

void TitleBar::refresh() {
  const auto &model = TitleBarStateModel::instance();
  // Goes through this class's setVisible, so a bar hidden by fullscreen first gives its focus
  // back.
  setVisible(!(m_config.hideWhenFullScreen && model.isFullScreen()));
  using icons::Shape;
  m_navigation->setIcon(icons::icon(m_config.showBackButton ? Shape::BackArrow : Shape::Gear));
  m_alwaysOnTop->setIcon(icons::icon(model.isAlwaysOntop() ? Shape::PadlockClosed : Shape::PadlockOpen));
  m_minimize->setIcon(icons::icon(Shape::Minus));
  // The fullscreen button keeps one icon; the maximize button shows two squares while maximized
  // and one otherwise.
  m_sizeButton->setIcon(icons::icon(m_config.showFullScreenButton ? Shape::FullScreenCorners
                                    : model.isMaxMized()          ? Shape::TwoSquares
                                                                  : Shape::Square));
  m_close->setIcon(icons::icon(Shape::Cross));
}

void TitleBar::toggleAlwaysOnTop() {
  auto &model = TitleBarStateModel::instance();
  const bool on = !model.isAlwaysOntop();
  // Recording in the model runs refresh, which swaps the padlock icon.
  model.setIsAlwaysOntop(on);
  if (auto *wm = WindowManager::instance()) wm->setAlwaysOnTop(on);
}

void TitleBar::toggleFullScreen() {
  full_screen::toggle([this] { return isVisible(); });
}

void TitleBar::toggleMaximized() {
  auto *wm = WindowManager::instance();
  if (!wm) return;
  // The state is read before the change, so the model gets its opposite; only a visible bar writes
  // it.
  const bool maximized = wm->isMaximized();
  if (maximized)
    wm->unmaximize();
  else
    wm->maximize();
  if (isVisible()) TitleBarStateModel::instance().setIsMaxMized(!maximized);
}

void TitleBar::closePressed() {
  // A configured onClose replaces closing the window.
  if (m_config.onClose) {
    m_config.onClose();
  } else if (auto *wm = WindowManager::instance()) {
    wm->close();
  }
}

void TitleBar::leavePage() {
  Navigator *navigator = Navigator::of(this);
  if (!navigator) return;
  // Climbs to the ancestor whose parent is the navigator, the page itself, and pops it; nothing
  // happens if none is found.
  for (QWidget *w = this; w; w = w->parentWidget()) {
    if (w->parentWidget() == navigator) return navigator->popPage(w);
  }
}

void TitleBar::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    // Only presses no child took arrive here: the title lets them through, the buttons keep
    // theirs.
    if (auto *wm = WindowManager::instance()) wm->startDragging();
  }
  QWidget::mousePressEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event) {
  // Toggles between maximized and restored on a left double-click.
  if (event->button() != Qt::LeftButton) return;
  auto *wm = WindowManager::instance();
  if (!wm) return;
  if (wm->isMaximized())
    wm->unmaximize();
  else
    wm->maximize();
}

}  // namespace kestrel
