#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "models/channel.h"
#include "store/preference_store.h"

namespace kestrel::groups_loader {

// Parsed groups; null when the stored text cannot be deciphered or parsed.
using Groups = std::shared_ptr<std::vector<ChannelList>>;

// The work readAheadForStart() leaves to do on the opening thread; empty when there is none.
using Job = std::function<void()>;

// On the thread that opened `store`, before anyone else can use it: when the player is the home
// screen, returns the deciphering and parsing of its groups, so that they are ready by the time
// the player asks for them. The job keeps its result for one load() of the same stored text.
Job readAheadForStart(const PreferenceStore &store);

// On the UI thread, right after the groups `json` were stored as `stored` (the very string the
// store now holds): parses `json` on a worker thread for the next load() of that text, which then
// neither deciphers it nor starts from the beginning.
void readAheadStored(std::shared_ptr<const std::string> stored, std::string json);

// On the UI thread: deciphers and parses `stored` (the groups text as the store holds it; null
// when there is none) on a worker thread and calls `done` with the groups on the UI thread. A read
// ahead of this very text, running or finished, is taken over instead of read again.
void load(std::shared_ptr<const std::string> stored, std::function<void(Groups)> done);

// On the UI thread: calls now the `done` of loads whose groups are ready but still wait in the
// event queue (behind the window's first paint, for instance).
void deliverReady();

// The same work at once, on the calling thread.
Groups read(const std::string *stored);

}  // namespace kestrel::groups_loader
