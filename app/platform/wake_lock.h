#pragma once

#include <memory>

namespace kestrel {

// Keeps the display from going to sleep while enabled. Best effort: where the system offers no
// way to do it, enabling does nothing but is still remembered.
class WakeLock {
 public:
  virtual ~WakeLock() = default;
  void enable() {
    m_enabled = true;
    acquire();
  }
  void disable() {
    m_enabled = false;
    release();
  }
  // Whether the app asks for the display to stay awake now, whatever the system made of it.
  bool isEnabled() const { return m_enabled; }

  // The one wake lock of the process.
  static WakeLock &instance();

 protected:
  // Both are called again while already in that state, and are harmless then.
  virtual void acquire() = 0;
  virtual void release() = 0;

 private:
  bool m_enabled = false;
};

}  // namespace kestrel
