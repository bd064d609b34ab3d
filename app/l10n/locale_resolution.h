#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "l10n/app_localizations.h"

namespace kestrel {

// A locale as language, script and region codes, in canonical form ("zh", "Hans", "CN").
struct LocaleId {
  std::string language;
  std::string script;
  std::string region;

  bool operator==(const LocaleId &) const = default;
};

// Reads a POSIX or BCP 47 locale name ("en_CN.UTF-8", "zh-Hans-TW", "sr_RS@latin"). Deprecated
// codes are replaced by their successors ("iw" reads as "he", region "DD" as "DE"). "C", "POSIX"
// and empty names are no locale.
std::optional<LocaleId> parseLocaleName(std::string_view name);

// Chooses the app's language by the region of the system's preferred locale alone: region "CN"
// gives Chinese and sets `countryCode` to "CN"; anything else, or no locale, gives English.
// `countryCode` is never set to anything but "CN".
LocaleId resolveAppLocale(const std::optional<LocaleId> &preferred, std::string &countryCode);

// Hands the catalogue to the UI for a locale.
class AppLocalizationsDelegate {
 public:
  // True for the languages "en" and "zh", whatever the region.
  bool isSupported(const LocaleId &locale) const { return locale.language == "en" || locale.language == "zh"; }
  // The catalogue for the locale's language, at once.
  std::unique_ptr<AppLocalizations> load(const LocaleId &locale) const {
    return lookupAppLocalizations(locale.language);
  }
  // A rebuilt root keeps the catalogue it loaded.
  bool shouldReload(const AppLocalizationsDelegate &) const { return false; }
};

}  // namespace kestrel
