/*
 * Checks how a system locale name becomes a LocaleId and how resolveAppLocale chooses the app
 * language. Chinese is chosen only for region CN, whatever the language, and then the country code
 * is set to "CN". Any other locale, or none, gives English and leaves the code as it was. The
 * delegate test checks which languages load, that the region never picks the texts, and that other
 * languages throw.
 */
#include "l10n/locale_resolution.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(LocaleResolution, RegionCnAloneChoosesChinese) {
  struct Case {
    const char *systemLocale;  // nullptr: the system reports none
    const char *language;
    bool setsCn;
  } cases[] = {
      {"en_US.UTF-8", "en", false}, {"zh_CN.UTF-8", "zh", true},  {"en_CN.UTF-8", "zh", true},
      {"zh-Hans-CN", "zh", true},   {"zh_TW.UTF-8", "en", false}, {"zh_HK", "en", false},
      {"zh", "en", false},          {"C", "en", false},           {nullptr, "en", false},
  };
  for (const Case &c : cases) {
    // The code starts as "US" for every case, so a case that must leave it alone can be told apart
    // from one that sets "CN".
    std::string countryCode = "US";
    const std::optional<LocaleId> preferred = c.systemLocale ? parseLocaleName(c.systemLocale) : std::nullopt;
    const LocaleId chosen = resolveAppLocale(preferred, countryCode);
    const char *label = c.systemLocale ? c.systemLocale : "(none)";
    EXPECT_EQ(chosen, (LocaleId{c.language, "", ""})) << label;
    EXPECT_EQ(countryCode, c.setsCn ? "CN" : "US") << label;
  }
}

TEST(LocaleResolution, CountryCodeStaysCnOnceSet) {
  std::string countryCode;
  // Once a CN locale has set the code, a later GB locale switches the language back to English but
  // leaves the code at "CN".
  resolveAppLocale(LocaleId{"zh", "", "CN"}, countryCode);
  EXPECT_EQ(resolveAppLocale(LocaleId{"en", "", "GB"}, countryCode).language, "en");
  EXPECT_EQ(countryCode, "CN");
}

TEST(LocaleResolution, LocaleNamesReadInCanonicalForm) {
  EXPECT_EQ(parseLocaleName("en_GB.UTF-8@euro"), (LocaleId{"en", "", "GB"}));
  EXPECT_EQ(parseLocaleName("ZH-hant-tw"), (LocaleId{"zh", "Hant", "TW"}));
  // Old codes are replaced by current ones: iw becomes he and DD becomes DE. Case is normalized,
  // and the encoding and @modifier are dropped.
  EXPECT_EQ(parseLocaleName("iw_IL"), (LocaleId{"he", "", "IL"}));
  EXPECT_EQ(parseLocaleName("de_DD"), (LocaleId{"de", "", "DE"}));
  EXPECT_EQ(parseLocaleName("es-419"), (LocaleId{"es", "", "419"}));
  EXPECT_EQ(parseLocaleName("POSIX"), std::nullopt);
  EXPECT_EQ(parseLocaleName(""), std::nullopt);
  EXPECT_EQ(parseLocaleName("1234"), std::nullopt);
}

TEST(AppLocalizationsDelegate, SupportsEnglishAndChineseInAnyRegion) {
  const AppLocalizationsDelegate delegate;
  EXPECT_TRUE(delegate.isSupported({"en", "", "GB"}));
  EXPECT_TRUE(delegate.isSupported({"zh", "Hant", "TW"}));
  EXPECT_FALSE(delegate.isSupported({"fr", "", "FR"}));
  EXPECT_FALSE(delegate.shouldReload(delegate));
  // The texts follow the language alone: en with region CN still loads English.
  EXPECT_EQ(delegate.load({"zh", "", "CN"})->switchLine(), "切换源");
  EXPECT_EQ(delegate.load({"en", "", "CN"})->switchLine(), "SwitchLine");
  EXPECT_THROW(delegate.load({"fr", "", "FR"}), UnsupportedLocaleError);
}

}  // namespace
}  // namespace kestrel
