/*
 * Turns POSIX or BCP 47 locale names into canonical language, script and region codes, replacing
 * withdrawn codes through two fixed tables, and chooses the app's language from the parsed region.
 * parseLocaleName splits the name on '_' or '-' and files each part by its shape; resolveAppLocale
 * then looks only at the region.
 */
#include "l10n/locale_resolution.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace kestrel {
namespace {

// Each pair maps a withdrawn code to its current one; lookups happen after case is normalised, so
// "IW" maps too.
constexpr std::pair<std::string_view, std::string_view> kLanguageSuccessors[] = {
    {"iw", "he"}, {"in", "id"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}, {"tl", "fil"}, {"no", "nb"},
};
constexpr std::pair<std::string_view, std::string_view> kRegionSuccessors[] = {
    {"DD", "DE"}, {"YD", "YE"}, {"BU", "MM"}, {"TP", "TL"}, {"ZR", "CD"},
    {"FX", "FR"}, {"CS", "RS"}, {"YU", "RS"}, {"SU", "RU"}, {"UK", "GB"},
};

// A linear scan for an exact match; a code not in the table comes back unchanged.
template <size_t N>
std::string successor(std::string code, const std::pair<std::string_view, std::string_view> (&table)[N]) {
  for (const auto &[old, now] : table)
    if (code == old) return std::string(now);
  return code;
}

// Each char is cast to unsigned char first, since the ctype tests take values an unsigned char can
// hold.
bool allOf(std::string_view s, int (*test)(int)) {
  return std::all_of(s.begin(), s.end(), [&](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

std::optional<LocaleId> parseLocaleName(std::string_view name) {
  // "en_CN.UTF-8" becomes "en_CN"; "sr_RS@latin" becomes "sr_RS".
  name = name.substr(0, name.find_first_of(".@"));  // drop encoding and modifier
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;

  LocaleId locale;
  size_t index = 0;
  // begin may equal the size after a trailing separator, giving one last empty part that fits no
  // branch and is ignored.
  for (size_t begin = 0; begin <= name.size(); ++index) {
    const size_t end = std::min(name.find_first_of("_-", begin), name.size());
    std::string part(name.substr(begin, end - begin));
    begin = end + 1;
    if (index == 0) {
      // A first part not of two or three letters rejects the whole name; later parts that fit
      // nothing, such as variants, are just skipped.
      if (part.size() < 2 || part.size() > 3 || !allOf(part, std::isalpha)) return std::nullopt;
      std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return std::tolower(c); });
      locale.language = successor(part, kLanguageSuccessors);
    } else if (part.size() == 4 && allOf(part, std::isalpha) && locale.script.empty() && locale.region.empty()) {
      std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return std::tolower(c); });
      part[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
      locale.script = part;
    } else if (locale.region.empty() &&
               ((part.size() == 2 && allOf(part, std::isalpha)) || (part.size() == 3 && allOf(part, std::isdigit)))) {
      std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return std::toupper(c); });
      locale.region = successor(part, kRegionSuccessors);
    }
    if (end == name.size()) break;
  }
  return locale;
}

LocaleId resolveAppLocale(const std::optional<LocaleId> &preferred, std::string &countryCode) {
  // The language is ignored: "en_CN" gives Chinese, while "zh_TW" gives English.
  if (preferred && preferred->region == "CN") {
    countryCode = "CN";
    return {"zh", "", ""};
  }
  return {"en", "", ""};
}

}  // namespace kestrel
