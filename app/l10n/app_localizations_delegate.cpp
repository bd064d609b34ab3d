/*
 * Bridges QLocale to the catalogue lookup by language code, and picks the app's locale from the
 * preferred locale's territory.
 */
#include "l10n/app_localizations_delegate.h"

namespace kestrel {

std::string languageCodeOf(const QLocale &locale) {
  return QLocale::languageToCode(locale.language()).toStdString();
}

bool AppLocalizationsDelegate::isSupported(const QLocale &locale) const {
  const std::string code = languageCodeOf(locale);
  return code == "en" || code == "zh";
}

// Throws UnsupportedLocaleError for any language isSupported rejects, so callers check first.
std::unique_ptr<AppLocalizations> AppLocalizationsDelegate::load(const QLocale &locale) const {
  return lookupAppLocalizations(languageCodeOf(locale));
}

QLocale resolveAppLocale(const std::optional<QLocale> &preferred, std::string &countryCode) {
  // QLocale keeps codes in canonical form, so deprecated region codes never read as "CN".
  if (preferred && QLocale::territoryToCode(preferred->territory()) == QLatin1String("CN")) {
    // Only this path writes countryCode; the English path leaves whatever it held before.
    countryCode = "CN";
    return QLocale(QLocale::Chinese, QLocale::AnyTerritory);
  }
  return QLocale(QLocale::English, QLocale::AnyTerritory);
}

}  // namespace kestrel
