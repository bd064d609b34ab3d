#include "store/store_location.h"

#include <kestrel/build_settings.h>

#include <cstdlib>

#include "store/preference_store.h"

namespace kestrel::store_location {

std::string folderName(std::string_view name) {
  std::string out(name);
  for (char &c : out)
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) c = '_';
  auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!out.empty() && isSpace(out.back())) out.pop_back();
  while (!out.empty() && out.back() == '.') out.pop_back();
  // 255 characters, not bytes: cut before the lead byte of the 256th character.
  size_t characters = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if ((static_cast<unsigned char>(out[i]) & 0xC0) == 0x80) continue;
    if (++characters > 255) {
      out.resize(i);
      break;
    }
  }
  return out;
}

std::filesystem::path folder(const std::filesystem::path &appData, std::string_view company, std::string_view product,
                             std::string_view executableName) {
  std::filesystem::path result = appData;
  if (!company.empty()) result /= folderName(company);
  if (!product.empty()) {
    result /= folderName(product);
  } else {
    const std::string_view stem = executableName.substr(0, executableName.rfind('.'));
    result /= folderName(stem.empty() ? executableName : stem);
  }
  return result;
}

std::filesystem::path userDataRoot() {
  if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
  const char *home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
}

std::filesystem::path preferenceFile() {
  return folder(userDataRoot(), settings::kCompanyName, settings::kProductName, "kestrel") /
         std::string(PreferenceStore::kFileName);
}

}  // namespace kestrel::store_location
