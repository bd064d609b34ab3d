/*
 * Changes the window manager's fullscreen state and mirrors it into TitleBarStateModel; without a
 * window manager each function does nothing, and leave returns false.
 */
#include "providers/full_screen.h"

#include "platform/window_manager.h"
#include "providers/title_bar_state_model.h"

namespace kestrel::full_screen {

void set(bool on, const std::function<bool()> &stillThere) {
  auto *wm = WindowManager::instance();
  if (!wm) return;
  wm->setFullScreen(on);
  wm->setTitleBarHidden();
  // An empty stillThere counts as still there, so leave always updates the model.
  if (!stillThere || stillThere()) TitleBarStateModel::instance().setIsFullScreen(on);
}

void toggle(const std::function<bool()> &stillThere) {
  if (auto *wm = WindowManager::instance()) set(!wm->isFullScreen(), stillThere);
}

bool leave() {
  auto *wm = WindowManager::instance();
  if (!wm || !wm->isFullScreen()) return false;
  set(false);
  return true;
}

}  // namespace kestrel::full_screen
