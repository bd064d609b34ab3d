/*
 * Installs an application-wide filter that resends a key event with key code 0 and the X11 Select
 * keysym as Qt::Key_Select. The copy keeps the modifiers, native codes, repeat mark and count, but
 * has empty text, and the original is swallowed.
 */
#include "platform/remote_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace kestrel {
namespace {

constexpr quint32 kX11SelectKeysym = 0xff60;  // XK_Select

class RemoteKeyMapping : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject *receiver, QEvent *event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Events with any known key code, or with another keysym, pass through unchanged.
    if (key->key() != 0 || key->nativeVirtualKey() != kX11SelectKeysym) return false;
    QKeyEvent select(key->type(), Qt::Key_Select, key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                     key->nativeModifiers(), QString(), key->isAutoRepeat(), static_cast<quint16>(key->count()));
    QCoreApplication::sendEvent(receiver, &select);
    return true;
  }
};

}  // namespace

void installRemoteKeyMapping(QCoreApplication &app) { app.installEventFilter(new RemoteKeyMapping(&app)); }

}  // namespace kestrel
