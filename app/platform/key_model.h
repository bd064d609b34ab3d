#pragma once

#include <QEvent>
#include <QObject>
#include <QtGlobal>
#include <set>

class QCoreApplication;
class QKeyEvent;

namespace kestrel {

// The one reading of the keyboard for the whole app: a held key is one press, then repeats (key
// presses marked as auto-repeat), then exactly one release, on every platform. X11 without
// detectable auto-repeat sends a held key as release/press pairs, marked as repeats only when Qt
// happens to see the press already queued; Windows and X11 with detectable auto-repeat send
// press, press, ..., release, which Qt reports as unmarked presses. Widgets therefore act on
// releases and read isAutoRepeat() of presses, and never see a release of a key still held.
//
// It also gives a remote control's select keys (X11's Select keysym, XF86Select and XF86OK) the
// key code Qt::Key_Select.
class KeyModel : public QObject {
 public:
  using QObject::QObject;

  // What a key event from the window system is in this model.
  enum class Kind { Press, Repeat, Release, Dropped };

  // Installs the model on the application's windows and asks X11 for detectable auto-repeat.
  static void install(QCoreApplication &app);

  // Classifies one key event as it arrives from the window system; `key` identifies the
  // physical key. Events must be fed in order, each once.
  Kind classify(QEvent::Type type, quint32 key, bool markedAutoRepeat);
  // Forgets the held keys: the window lost the keyboard, so their releases may never arrive.
  void releaseAll() { m_held.clear(); }

  // Qt::Key_Select for a remote's select keysyms, else `qtKey` unchanged.
  static int keyFor(int qtKey, quint32 nativeVirtualKey);

 protected:
  bool eventFilter(QObject *receiver, QEvent *event) override;

 private:
  std::set<quint32> m_held;
  const QEvent *m_forwarding = nullptr;  // the normalised copy on its way: not classified again
};

// Asks the X server to send a held key as press, press, ..., release. False where that is not
// possible (not X11, or no XKB); the model then relies on Qt's marking of X11's pairs.
bool enableDetectableAutoRepeat();

}  // namespace kestrel
