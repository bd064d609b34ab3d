#include "l10n/app_localizations.h"

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_zh.h"

namespace kestrel {

std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view languageCode) {
  if (languageCode == "en") return std::make_unique<AppLocalizationsEn>();
  if (languageCode == "zh") return std::make_unique<AppLocalizationsZh>();
  throw UnsupportedLocaleError(
      "AppLocalizations.delegate failed to load unsupported locale \"" + std::string(languageCode) +
      "\". This is likely an issue with the generation of the localizations catalogue: it was built "
      "without texts for this language.");
}

}  // namespace kestrel
