#pragma once

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace kestrel {

// How remote keys move the focus on the app's pages and dialogs: Up and Down go to the previous
// and next control of a scope (a page or a dialog) without wrapping; Enter presses a button as
// Space and Select do. The channel menu's two columns keep their own keys.

// A row of controls above a page (the title bar) that the arrows treat as one stop: Up from the
// page enters it at one control, whichever of its controls the focus chain meets first, and the
// row itself takes the focus back down.
class FocusRow {
 public:
  virtual void enterFromBelow() = 0;

 protected:
  ~FocusRow() = default;
};

// Lets Enter and Return activate `button` as Space does (Qt leaves them to dialogs' default buttons).
void activateOnEnter(QAbstractButton *button);

// Select, the centre key of a remote, acts on `target` as Space does (press, repeats and release);
// for every control that does not take Select itself.
void sendSelectAsSpace(QWidget *target, const QKeyEvent &select);

// Whether the arrows may put the focus on `widget`: a visible, enabled control of `page` that takes
// the focus by keys.
bool takesArrowFocus(const QWidget *page, const QWidget *widget);

// Moves focus between the focusable widgets of `page` with the Up and Down keys; true when it did.
bool moveFocusWithArrows(QWidget *page, int key);

// Lets Up and Down on `widget` move focus within `page`, without wrapping, before the widget's
// own handling (Qt's buttons would wander round the whole window, scroll areas would scroll).
void arrowsMoveFocus(QWidget *page, QWidget *widget);

}  // namespace kestrel
