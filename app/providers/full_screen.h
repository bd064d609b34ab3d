#pragma once

#include <functional>

namespace kestrel::full_screen {

// Puts the window in or out of fullscreen, sets the hidden title-bar style again (the window
// manager shows its own bar after a change) and tells the title bars through the state model,
// unless `stillThere` says that the screen that asked has gone meanwhile.
void set(bool on, const std::function<bool()> &stillThere = {});
// The same towards the other state.
void toggle(const std::function<bool()> &stillThere = {});
// Leaves fullscreen; nothing, and false, when the window is not fullscreen.
bool leave();

}  // namespace kestrel::full_screen
