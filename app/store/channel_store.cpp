/*
 * Reads and writes the channel groups and saved playlists under hashed keys. Each JSON text is
 * enciphered before it is stored and deciphered on the way back. Storing new groups in use also
 * drops the saved playing position, which may not fit the new groups.
 */
#include "store/channel_store.h"

#include "store/pref_keys.h"
#include "tool/cipher.h"

namespace kestrel::channel_store {

void storeGroupsInUse(PreferenceStore &store, std::string_view groupsJson) {
  store.setString(pref_keys::key(pref_keys::kChannelLists), aesEncode(groupsJson));
  // Both indices go together, so readers fall back to the pref_keys defaults rather than pairing
  // an old index with new groups.
  store.remove(pref_keys::key(pref_keys::kPlayingMenuIndex));
  store.remove(pref_keys::key(pref_keys::kPlayingChannelIndex));
}

void storeNewChannelLists(PreferenceStore &store, std::string_view groupsJson) {
  store.setString(pref_keys::key(pref_keys::kNewChannelLists), aesEncode(groupsJson));
}

void readGroupsInUse(const PreferenceStore &store, std::vector<ChannelList> &out) {
  const std::shared_ptr<const std::string> stored = store.getSharedString(pref_keys::key(pref_keys::kChannelLists));
  // An absent key is passed on as an empty view rather than returned early, so it goes through the
  // same decipher and parse.
  groupsFromStoredText(stored ? std::string_view(*stored) : std::string_view(), out);
}

void groupsFromStoredText(std::string_view stored, std::vector<ChannelList> &out) {
  channelListsFromJsonText(aesDecode(stored), out);
}

std::vector<MyChannelList> readMyChannelLists(const PreferenceStore &store) {
  std::vector<MyChannelList> lists;
  const std::string stored = store.getString(pref_keys::key(pref_keys::kMyChannelLists)).value_or(std::string());
  // An empty text is skipped rather than parsed, so an absent key and an empty one both give an
  // empty list.
  if (!stored.empty()) myChannelListsFromJsonText(aesDecode(stored), lists);
  return lists;
}

void writeMyChannelLists(PreferenceStore &store, const std::vector<MyChannelList> &lists) {
  const std::string key = pref_keys::key(pref_keys::kMyChannelLists);
  // Removing the key keeps the empty case on readMyChannelLists' empty-text path.
  if (lists.empty())
    store.remove(key);
  else
    store.setString(key, aesEncode(myChannelListsToJsonText(lists)));
}

}  // namespace kestrel::channel_store
