#pragma once

#include <memory>
#include <optional>
#include <string>

#include "store/preference_store.h"

namespace kestrel {

// Values that live for the whole process, set up by the application root.
struct Global {
  std::shared_ptr<PreferenceStore> pref;
  std::optional<std::string> deviceMainInfo;  // unset when the machine could not be asked
  double windowWidth = 0;
  std::string countryCode;  // "CN" once the Chinese catalogue was chosen; only ever set to "CN"

  static Global &instance();
};

}  // namespace kestrel
