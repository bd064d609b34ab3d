/*
 * Holds the installed manager and computes the start size.
 */
#include "platform/window_manager.h"

#include <algorithm>

namespace kestrel {
namespace {
WindowManager *g_instance = nullptr;
}

WindowManager *WindowManager::instance() { return g_instance; }

void WindowManager::setInstance(WindowManager *manager) { g_instance = manager; }

QSize WindowManager::startSizeWithin(QSize available) {
  const QSize start(kStartWidth, kStartHeight);
  // An empty area gives the full start size; otherwise each side is clamped, so 1280 by 720 gives
  // 1280 by 720.
  return available.isEmpty() ? start : start.boundedTo(available);
}

WindowManager::~WindowManager() {
  // Only the installed instance uninstalls itself.
  if (g_instance == this) g_instance = nullptr;
}

}  // namespace kestrel
