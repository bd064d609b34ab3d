#include <QGuiApplication>
#include <cstdlib>

#include "platform/key_model.h"

// xkb.h names a member `explicit`, which C++ reserves; hiding the keyword is the point here.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

namespace kestrel {

// XKB's per-client flag: the server stops sending the fake releases of a held key to this
// connection. Qt has already set up XKB on it.
bool enableDetectableAutoRepeat() {
  auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  const xcb_xkb_per_client_flags_cookie_t cookie =
      xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0);
  xcb_xkb_per_client_flags_reply_t *reply = xcb_xkb_per_client_flags_reply(connection, cookie, nullptr);
  const bool enabled = reply && (reply->value & flag) != 0;
  std::free(reply);
  return enabled;
}

}  // namespace kestrel
