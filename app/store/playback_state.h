#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/channel.h"
#include "store/preference_store.h"

// The stored state of what plays, read and written by meaning: the screens call these, and only
// these know the keys, the cipher and what else a change must forget.
namespace kestrel::playback_state {

// Whether the app starts on the player: a playlist has been switched to from the home page.
bool playerIsHome(const PreferenceStore &store);
void makePlayerHome(PreferenceStore &store);

// The groups in use as the store holds them (enciphered), null when there are none: for loaders
// that decipher and parse on another thread.
std::shared_ptr<const std::string> storedGroupsInUse(const PreferenceStore &store);
// The groups in use; throws like groupsFromStoredText.
void readGroupsInUse(const PreferenceStore &store, std::vector<ChannelList> &out);
// The groups a stored text (as the store holds it) holds. Throws when it does not decipher to a
// JSON array of groups; groups built before a malformed element are already in `out`.
void groupsFromStoredText(std::string_view stored, std::vector<ChannelList> &out);
// The playlists page applying a parsed playlist: the groups become the groups in use and the
// playing position is forgotten, so the player starts at the beginning.
void storeGroupsInUse(PreferenceStore &store, std::string_view groupsJson);

// The playing position as stored; a part never stored is absent.
struct SavedPosition {
  std::optional<long long> menuIndex;
  std::optional<long long> channelIndex;
};
SavedPosition savedPosition(const PreferenceStore &store);
// Written on every channel change: the group's place in the menu, then the channel's in the group.
void savePosition(PreferenceStore &store, long long menuIndex, long long channelIndex);

// The web playlist in use: its address and its text as it was applied, deciphered.
struct WebSource {
  std::string address;
  std::string content;
};
// Nothing when the playlist in use came from a file, or either part is missing.
std::optional<WebSource> webSource(const PreferenceStore &store);
// A playlist applied from a web address remembers both; one applied from a file forgets them.
void rememberWebSource(PreferenceStore &store, std::string_view address, std::string_view content);
void forgetWebSource(PreferenceStore &store);

// A newer download of the web playlist in use, kept while the user is asked whether to reload:
// its groups (stored by the player's parser whenever it finds some) and its text.
void storeNewChannelLists(PreferenceStore &store, std::string_view groupsJson);
void keepNewContent(PreferenceStore &store, std::string_view content);
// Yes: the pending groups and text are put in use and the position is forgotten. False, with
// nothing changed, when no groups are pending.
bool acceptNewChannelLists(PreferenceStore &store);
// No: what was kept for the question is dropped; the next start downloads and asks again.
void dropNewChannelLists(PreferenceStore &store);

// The saved playlists, in the page's order; none when the key is absent or empty. Throws like
// groupsFromStoredText on a stored text that is not the expected JSON.
std::vector<MyChannelList> readMyChannelLists(const PreferenceStore &store);
// Stores the saved playlists; an empty list removes the key instead of storing "[]".
void writeMyChannelLists(PreferenceStore &store, const std::vector<MyChannelList> &lists);

}  // namespace kestrel::playback_state
