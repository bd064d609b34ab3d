#include "platform/key_model.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace kestrel {
namespace {

constexpr quint32 kSelectKeysyms[] = {
    0xff60,      // Select
    0x1008ffa0,  // XF86Select: the kernel's KEY_SELECT
    0x10081160,  // XF86OK: the kernel's KEY_OK
};

// The key on the keyboard: its scan code, which stays the same when a modifier changes the key's
// meaning between press and release (1, then Shift, then the release of "!"); the Qt code for
// events without one (made by the app itself).
quint32 physicalKey(const QKeyEvent &event) {
  return event.nativeScanCode() != 0 ? (0x80000000u | event.nativeScanCode()) : static_cast<quint32>(event.key());
}

}  // namespace

void KeyModel::install(QCoreApplication &app) {
  app.installEventFilter(new KeyModel(&app));
  if (!enableDetectableAutoRepeat() && QGuiApplication::platformName() == QStringLiteral("xcb"))
    qWarning("kestrel: X11 detectable auto-repeat is not available; held keys may act more than once");
}

int KeyModel::keyFor(int qtKey, quint32 nativeVirtualKey) {
  if (qtKey != 0 && qtKey != Qt::Key_Select) return qtKey;
  for (quint32 keysym : kSelectKeysyms)
    if (nativeVirtualKey == keysym) return Qt::Key_Select;
  return qtKey;
}

KeyModel::Kind KeyModel::classify(QEvent::Type type, quint32 key, bool markedAutoRepeat) {
  if (type == QEvent::KeyPress) return m_held.insert(key).second ? Kind::Press : Kind::Repeat;
  // A release marked as a repeat is the first half of an X11 pair: the key is still held.
  if (markedAutoRepeat) return Kind::Dropped;
  m_held.erase(key);
  return Kind::Release;
}

bool KeyModel::eventFilter(QObject *receiver, QEvent *event) {
  // Only where a key event enters the app, at its window; from there Qt hands it to the focused
  // widget and up its parents.
  if (event == m_forwarding || !receiver->isWindowType()) return false;
  if (event->type() == QEvent::WindowDeactivate) releaseAll();
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const auto *key = static_cast<QKeyEvent *>(event);
  const int code = keyFor(key->key(), key->nativeVirtualKey());
  const Kind kind = classify(event->type(), physicalKey(*key), key->isAutoRepeat());
  if (kind == Kind::Dropped) return true;
  const bool repeat = kind == Kind::Repeat;
  if (code == key->key() && repeat == key->isAutoRepeat()) return false;
  QKeyEvent normalised(key->type(), code, key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), key->text(), repeat, static_cast<quint16>(key->count()), key->device());
  normalised.setTimestamp(key->timestamp());
  m_forwarding = &normalised;
  QCoreApplication::sendEvent(receiver, &normalised);
  m_forwarding = nullptr;
  return true;
}

}  // namespace kestrel
