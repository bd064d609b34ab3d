#include <kestrel/build_settings.h>

#include <cstdlib>

#include "store/store_location.h"

namespace kestrel::store_location {

FolderNames folderNames() {
  return {std::string(settings::kCompanyName), std::string(settings::kProductName), "kestrel"};
}

std::filesystem::path systemUserDataRoot() {
  if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
  const char *home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
}

}  // namespace kestrel::store_location
