#pragma once

#include <QLocale>
#include <memory>
#include <optional>

#include "l10n/app_localizations.h"

namespace kestrel {

// Hands the catalogue to the UI for a locale.
class AppLocalizationsDelegate {
 public:
  // True for the languages "en" and "zh", whatever the region.
  bool isSupported(const QLocale &locale) const;
  // The catalogue for the locale's language, at once.
  std::unique_ptr<AppLocalizations> load(const QLocale &locale) const;
  // A rebuilt root keeps the catalogue it loaded.
  bool shouldReload(const AppLocalizationsDelegate &) const { return false; }
};

// The two-letter language code of a locale ("en", "zh", ...).
std::string languageCodeOf(const QLocale &locale);

// Chooses the app's language from the system's preferred locale by its region alone: "CN" gives
// Chinese and sets `countryCode` to "CN"; anything else, or no locale, gives English.
QLocale resolveAppLocale(const std::optional<QLocale> &preferred, std::string &countryCode);

}  // namespace kestrel
