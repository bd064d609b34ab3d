/*
 * Names come from the build settings with a fixed executable name; the data root follows
 * XDG_DATA_HOME, else ~/.local/share, or ./.local/share when HOME is unset or empty.
 */
#include <kestrel/build_settings.h>

#include <cstdlib>

#include "platform/user_data_folder.h"

namespace kestrel::user_data_folder {

Names names() { return {std::string(settings::kCompanyName), std::string(settings::kProductName), "kestrel"}; }

std::filesystem::path systemRoot() {
  // A relative or empty XDG_DATA_HOME is ignored, as the header's rule requires.
  if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
  const char *home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
}

}  // namespace kestrel::user_data_folder
