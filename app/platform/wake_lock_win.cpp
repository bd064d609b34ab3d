#include <windows.h>

#include "platform/wake_lock.h"

namespace kestrel {
namespace {

// The request belongs to the thread that makes it; the app only calls this from its UI thread.
class ExecutionStateWakeLock final : public WakeLock {
 public:
  void enable() override { SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED); }
  void disable() override { SetThreadExecutionState(ES_CONTINUOUS); }
};

}  // namespace

WakeLock &WakeLock::instance() {
  static ExecutionStateWakeLock lock;
  return lock;
}

}  // namespace kestrel
