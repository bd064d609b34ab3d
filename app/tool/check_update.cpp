#include "tool/check_update.h"

#include "preferences/shared_preferences.h"
#include "store/pref_keys.h"
#include "tool/device_texts.h"
#include "tool/qt_text.h"
#include "tool/request.h"

namespace kestrel {
namespace {

// JSON null reads like an absent member.
bool isAbsent(const QVariant &value) { return !value.isValid() || value.typeId() == QMetaType::Nullptr; }
bool isInteger(const QVariant &value) {
  return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::ULongLong;
}
bool isNumber(const QVariant &value) { return isInteger(value) || value.typeId() == QMetaType::Double; }
bool isText(const QVariant &value) { return value.typeId() == QMetaType::QString; }

// An integer member that may be absent (then `fallback`); nothing when it has another type.
std::optional<long long> integerOr(const QVariantMap &answer, const QString &name, long long fallback) {
  const QVariant value = answer.value(name);
  if (isAbsent(value)) return fallback;
  if (!isInteger(value)) return std::nullopt;
  // Beyond 64 signed bits: any value other than the small flags looked for.
  return value.typeId() == QMetaType::LongLong ? value.toLongLong() : -1;
}

UpdateNews newsOf(const QVariantMap &answer) {
  const QVariant succeed = answer.value(QStringLiteral("succeed"));
  if (isNumber(succeed) && succeed.toDouble() == 0) {
    const QVariant description = answer.value(QStringLiteral("error_desc"));
    // "Nosession": the service holds no session for this user yet, which is no news to the user.
    if (!isText(description) || description.toString() == QStringLiteral("Nosession")) return {};
    return {UpdateNews::Kind::ServiceError, 0, description.toString()};
  }
  const std::optional<long long> update = integerOr(answer, QStringLiteral("update"), 0);
  if (update != 1) return {};
  const QVariant url = answer.value(QStringLiteral("update_url"));
  if (!isAbsent(url) && !isText(url)) return {};
  const std::optional<long long> forced = integerOr(answer, QStringLiteral("forced_update"), 0);
  if (!forced) return {};
  return {UpdateNews::Kind::NewVersion, *forced, QString()};
}

}  // namespace

void checkUpdate(std::function<void(UpdateNews)> report) {
  const auto gate = [report = std::move(report)](PreferenceStore &store) {
    const std::string key = pref_keys::key(pref_keys::kCheck);
    const long long last = store.getInt(key).value_or(pref_keys::kDefaultCheck);
    const long long now = ServiceConfig::current().nowMs() / 1000;
    // Written as a comparison against `now` so that no stored value can overflow it.
    if (last < now - kUpdateCheckIntervalSeconds) {
      checkWindowsUpdate2(report);
      // Stored before any answer: a failed check waits for the next day too.
      store.setInt(key, now);
    } else {
      report({});
    }
  };
  // The screens have the store open already; read and write it in this very step then.
  if (std::shared_ptr<PreferenceStore> store = sharedPreferencesIfOpen()) return gate(*store);
  openSharedPreferences([gate](std::shared_ptr<PreferenceStore> store) { gate(*store); });
}

void checkWindowsUpdate2(std::function<void(UpdateNews)> report) {
  const std::unique_ptr<DeviceInfo> device = ServiceConfig::current().deviceInfo();
  FormFields fields{{QStringLiteral("platform"), qs(device->platformName())},
                    {QStringLiteral("version"), qs(getPackageNumber(*device))}};
  Request().postWithSession(
      QStringLiteral("kestrel/check_update"), std::move(fields),
      [report](Request::Answer answer) { report(answer ? newsOf(*answer) : UpdateNews{}); },
      [report](const std::string &) { report({}); });
}

}  // namespace kestrel
