#pragma once

#include <memory>

namespace kestrel {

// Keeps the display from going to sleep while enabled. Best effort: where the system offers no
// way to do it, enabling does nothing.
class WakeLock {
 public:
  virtual ~WakeLock() = default;
  virtual void enable() = 0;
  virtual void disable() = 0;

  // The one wake lock of the process.
  static WakeLock &instance();
};

}  // namespace kestrel
