#include "global.h"

#include <QCoreApplication>
#include <QThreadPool>

#include "platform/device_info.h"
#include "preferences/shared_preferences.h"
#include "tool/device_texts.h"
#include "tool/request.h"

namespace kestrel {

void Global::init() {
  // The service client reads the device text and the language from here, at each call.
  ServiceConfig::setDeviceAndLanguage(
      [] { return deviceMainInfo; },
      [] { return countryCode == "CN" ? QStringLiteral("zh-CN") : QStringLiteral("en-US"); });
  getShardpreferences();
  setDevice();
}

void Global::getShardpreferences() {
  openSharedPreferences([](std::shared_ptr<PreferenceStore> store) { pref = std::move(store); });
}

void Global::setDevice() {
  QThreadPool::globalInstance()->start([] {
    std::optional<std::string> info = getDeviceMainInfo(*createDeviceInfo());
    if (!info) return;  // the machine could not be asked: stays unset
    QMetaObject::invokeMethod(
        qApp, [info = std::move(*info)] { deviceMainInfo = info; }, Qt::QueuedConnection);
  });
}

}  // namespace kestrel
