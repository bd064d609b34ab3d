#include "tool/user_register.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <string>

#include "preferences/shared_preferences.h"
#include "store/pref_keys.h"
#include "tool/cipher.h"
#include "tool/device_texts.h"
#include "tool/qt_text.h"
#include "tool/request.h"

namespace kestrel {
namespace {

void postRegistration(std::shared_ptr<PreferenceStore> store, std::string key, const std::string &device,
                      std::function<void()> finished) {
  Request().postWithSession(
      QStringLiteral("kestrel/user_register"), FormFields{{QStringLiteral("device"), qs(aesEncode(device))}},
      [store = std::move(store), key = std::move(key), finished](Request::Answer answer) {
        if (answer) {
          const QVariant user = answer->value(QStringLiteral("user"));
          // Absent or null is empty text; any other type is no record.
          const bool text = user.typeId() == QMetaType::QString;
          if (text && !user.toString().isEmpty()) store->setString(key, toUtf8(user.toString()));
        }
        if (finished) finished();
      },
      [finished](const std::string &) {
        if (finished) finished();
      });
}

}  // namespace

void userRegister(std::function<void()> finished) {
  openSharedPreferences([finished = std::move(finished)](std::shared_ptr<PreferenceStore> store) mutable {
    // Without the device text the record's key cannot be formed, nor the identity: no attempt.
    const std::optional<std::string> mainInfo = ServiceConfig::current().deviceMainInfo();
    if (!mainInfo) {
      if (finished) finished();
      return;
    }
    std::string key = pref_keys::userKey(*mainInfo);
    // Presence is judged on the stored text itself, deciphered or not.
    if (const std::optional<std::string> stored = store->getString(key); stored && !stored->empty()) {
      if (finished) finished();
      return;
    }
    // The machine is asked off the UI thread; the answer comes back to it.
    std::shared_ptr<DeviceInfo> device = ServiceConfig::current().deviceInfo();
    QThreadPool::globalInstance()->start(
        [device, store = std::move(store), key = std::move(key), finished = std::move(finished)]() mutable {
          std::optional<std::string> identity = getDeviceID(*device);
          QMetaObject::invokeMethod(
              qApp,
              [identity = std::move(identity), store = std::move(store), key = std::move(key),
               finished = std::move(finished)]() mutable {
                if (!identity) {
                  if (finished) finished();
                  return;
                }
                postRegistration(std::move(store), std::move(key), *identity, std::move(finished));
              },
              Qt::QueuedConnection);
        });
  });
}

}  // namespace kestrel
