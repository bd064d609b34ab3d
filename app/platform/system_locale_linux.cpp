#include <cstdlib>

#include "platform/system_locale.h"

namespace kestrel {

std::optional<std::string> systemLocaleName() {
  // The variables in the order the C library consults them for messages.
  for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char *value = std::getenv(variable);
    if (value && *value) return std::string(value);
  }
  return std::nullopt;
}

}  // namespace kestrel
