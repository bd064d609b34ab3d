#pragma once

#include <functional>

namespace kestrel {

// Registers the device with the service unless a user record is stored already, and stores the
// record the service answers with. Started, not awaited, by the player screen at each opening
// and by the playlists page when it is home. Fails silently; a later opening tries again.
// `finished` (tests) runs once the attempt is over, whatever its outcome.
void userRegister(std::function<void()> finished = {});

}  // namespace kestrel
