/*
 * Keeps one process-wide catalogue, English from the start, that of() hands out and install()
 * replaces, and builds fresh catalogues by exact language code.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_zh.h"

namespace kestrel {
namespace {
// A function-local static, so the English default exists on the first call to of() or install(),
// whichever comes first.
std::shared_ptr<const AppLocalizations> &installed() {
  static std::shared_ptr<const AppLocalizations> catalogue = std::make_shared<AppLocalizationsEn>();
  return catalogue;
}
}  // namespace

std::shared_ptr<const AppLocalizations> AppLocalizations::of() { return installed(); }

void AppLocalizations::install(std::shared_ptr<const AppLocalizations> catalogue) {
  // A null catalogue is ignored, so of() never returns null; screens holding the old pointer keep
  // it alive.
  if (catalogue) installed() = std::move(catalogue);
}

// The match is exact: "EN" or "en-US" throws rather than falling back to English.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(std::string_view languageCode) {
  if (languageCode == "en") return std::make_unique<AppLocalizationsEn>();
  if (languageCode == "zh") return std::make_unique<AppLocalizationsZh>();
  throw UnsupportedLocaleError(
      "AppLocalizations.delegate failed to load unsupported locale \"" + std::string(languageCode) +
      "\". This is likely an issue with the generation of the localizations catalogue: it was built "
      "without texts for this language.");
}

}  // namespace kestrel
