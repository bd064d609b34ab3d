/*
 * On Linux, enabling asks the session's freedesktop ScreenSaver service to inhibit the screensaver
 * and keeps the cookie it returns. Disabling hands that cookie back through UnInhibit. A held
 * cookie makes further enables do nothing, and with no session bus, service or valid reply,
 * enabling leaves nothing held.
 */
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QString>

#include "platform/wake_lock.h"

namespace kestrel {
namespace {

// The freedesktop screensaver inhibit call on the session bus, where there is one.
class DbusWakeLock final : public WakeLock {
 public:
  void enable() override {
    if (m_cookie) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusInterface screenSaver(QStringLiteral("org.freedesktop.ScreenSaver"),
                               QStringLiteral("/org/freedesktop/ScreenSaver"),
                               QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (!screenSaver.isValid()) return;
    const QDBusReply<uint> reply =
        screenSaver.call(QStringLiteral("Inhibit"), QStringLiteral("kestrel"), QStringLiteral("Playing live TV"));
    // A failed call leaves the cookie at zero, so disable has nothing to undo and a later enable
    // tries again.
    if (reply.isValid()) m_cookie = reply.value();
  }

  void disable() override {
    if (!m_cookie) return;
    QDBusInterface screenSaver(QStringLiteral("org.freedesktop.ScreenSaver"),
                               QStringLiteral("/org/freedesktop/ScreenSaver"),
                               QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
    if (screenSaver.isValid()) screenSaver.call(QStringLiteral("UnInhibit"), m_cookie);
    // The cookie is dropped even when the service can't be reached, so the next enable asks
    // afresh.
    m_cookie = 0;
  }

 private:
  uint m_cookie = 0;
};

}  // namespace

WakeLock &WakeLock::instance() {
  // One static lock for the process, made on first use, so every caller shares one cookie.
  static DbusWakeLock lock;
  return lock;
}

}  // namespace kestrel
