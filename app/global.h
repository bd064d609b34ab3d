#pragma once

#include <memory>
#include <optional>
#include <string>

#include "store/preference_store.h"

namespace kestrel {

// Values that live for the whole process, set up by the application root. UI thread only.
struct Global {
  static inline std::shared_ptr<PreferenceStore> pref;
  static inline std::optional<std::string> deviceMainInfo;  // unset until the machine answered
  static inline double windowWidth = 0;
  static inline std::string countryCode;  // "CN" once the Chinese catalogue was chosen

  // Starts getShardpreferences and setDevice; nobody waits for them.
  static void init();
  static void getShardpreferences();
  static void setDevice();
};

}  // namespace kestrel
