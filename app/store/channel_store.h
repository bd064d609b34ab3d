#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "models/channel.h"
#include "store/preference_store.h"

namespace kestrel::channel_store {

// The playlists page applying a parsed playlist: the groups become the groups in use (enciphered
// compact JSON) and the playing position is forgotten, so the player starts at the beginning.
void storeGroupsInUse(PreferenceStore &store, std::string_view groupsJson);

// The player's refresh check keeping a newer download's groups until the user accepts them.
void storeNewChannelLists(PreferenceStore &store, std::string_view groupsJson);

// The groups in use. Throws when the stored text does not decipher to a JSON array of groups;
// groups built before a malformed element are already in `out`.
void readGroupsInUse(const PreferenceStore &store, std::vector<ChannelList> &out);
// The groups that a stored text (as the store holds it, deciphered here) holds: for the slow part
// on another thread than the store's.
void groupsFromStoredText(std::string_view stored, std::vector<ChannelList> &out);

// The saved playlists, in the page's order; none when the key is absent or empty. Throws like
// readGroupsInUse on a stored text that is not the expected JSON.
std::vector<MyChannelList> readMyChannelLists(const PreferenceStore &store);

// Stores the saved playlists; an empty list removes the key instead of storing "[]".
void writeMyChannelLists(PreferenceStore &store, const std::vector<MyChannelList> &lists);

}  // namespace kestrel::channel_store
