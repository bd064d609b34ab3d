#include "platform/window_manager.h"

namespace kestrel {
namespace {
WindowManager *g_instance = nullptr;
}

WindowManager *WindowManager::instance() { return g_instance; }

void WindowManager::setInstance(WindowManager *manager) { g_instance = manager; }

WindowManager::~WindowManager() {
  if (g_instance == this) g_instance = nullptr;
}

}  // namespace kestrel
