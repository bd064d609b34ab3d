/*
 * Turns remote keys into focus moves and clicks with event filters. Each filter is parented to the
 * widget it watches, so it is deleted with that widget. EnterActivates clicks its button on Enter
 * or Return. ArrowsMoveFocus passes Up and Down to moveFocusWithArrows(). That function walks the
 * window's focus chain from the page's focus widget to the next widget that passes
 * takesArrowFocus(). If the walk enters a FocusRow from outside, the row chooses the control
 * instead.
 */
#include "controls/arrow_focus.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kestrel {
namespace {

class EnterActivates : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // activateOnEnter installs this filter only on buttons, so the cast matches; returning true
    // keeps the key from the button.
    static_cast<QAbstractButton *>(watched)->click();
    return true;
  }
};

class ArrowsMoveFocus : public QObject {
 public:
  ArrowsMoveFocus(QWidget *page, QObject *parent) : QObject(parent), m_page(page) {}

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    moveFocusWithArrows(m_page, key);
    return true;  // also at either end: focus stays put
  }

 private:
  QWidget *m_page;
};

}  // namespace

void activateOnEnter(QAbstractButton *button) { button->installEventFilter(new EnterActivates(button)); }

void arrowsMoveFocus(QWidget *page, QWidget *widget) { widget->installEventFilter(new ArrowsMoveFocus(page, widget)); }

void sendSelectAsSpace(QWidget *target, const QKeyEvent &select) {
  // The copy keeps the press or release type and the auto-repeat flag, so a held Select gives the
  // same press, repeat and release sequence as Space.
  QKeyEvent space(select.type(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), select.isAutoRepeat());
  QCoreApplication::sendEvent(target, &space);
}

bool takesArrowFocus(const QWidget *page, const QWidget *widget) {
  return page->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled() &&
         (widget->focusPolicy() & Qt::TabFocus);
}

bool moveFocusWithArrows(QWidget *page, int key) {
  if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
  QWidget *current = page->focusWidget();
  // With no focus widget, the walk starts from the page itself.
  QWidget *next = current ? current : page;
  // Walk the focus chain (a ring over the whole window) to the next focusable widget of the page.
  for (int guard = 0; guard < 10000; ++guard) {
    next = key == Qt::Key_Down ? next->nextInFocusChain() : next->previousInFocusChain();
    // Meeting the starting widget or the page again ends the walk without moving the focus.
    if (!next || next == current || next == page) return false;
    if (takesArrowFocus(page, next)) {
      // This climbs from the candidate up to the page. The first FocusRow that does not already
      // hold the current focus takes over through enterFromBelow(), for both keys.
      for (QWidget *w = next; w && w != page; w = w->parentWidget()) {
        if (auto *row = dynamic_cast<FocusRow *>(w); row && !w->isAncestorOf(current)) {
          row->enterFromBelow();
          return true;
        }
      }
      // The focus reason follows the direction: Tab for Down, Backtab for Up.
      next->setFocus(key == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

}  // namespace kestrel
