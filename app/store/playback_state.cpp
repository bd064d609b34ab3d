/*
 * Maps each piece of playback state to its hashed key and hides the cipher: texts are stored
 * enciphered and returned deciphered, and integers are stored plain. Storing groups in use, or
 * accepting pending ones, also removes both position indices. A newer download waits under
 * separate keys until acceptNewChannelLists copies it into the keys in use or dropNewChannelLists
 * removes it.
 */
#include "store/playback_state.h"

#include "store/pref_keys.h"
#include "tool/cipher.h"

namespace kestrel::playback_state {
namespace {

// Hashes the literal on every call; no key is cached.
std::string key(std::string_view literal) { return pref_keys::key(literal); }

std::string storedText(const PreferenceStore &store, std::string_view literal) {
  // An absent key and one holding an integer both read as an empty text.
  return store.getString(key(literal)).value_or(std::string());
}

void forgetPosition(PreferenceStore &store) {
  store.remove(key(pref_keys::kPlayingMenuIndex));
  store.remove(key(pref_keys::kPlayingChannelIndex));
}

}  // namespace

bool playerIsHome(const PreferenceStore &store) {
  // An absent state reads as kDefaultTvState, 0, so only an explicit 1 means the player is home.
  return store.getInt(key(pref_keys::kTvState)).value_or(pref_keys::kDefaultTvState) == 1;
}

void makePlayerHome(PreferenceStore &store) { store.setInt(key(pref_keys::kTvState), 1); }

std::shared_ptr<const std::string> storedGroupsInUse(const PreferenceStore &store) {
  // Returns the shared handle, not a copy. A loader thread can keep the text alive even if the key
  // is replaced meanwhile, because an update swaps in a new map.
  return store.getSharedString(key(pref_keys::kChannelLists));
}

void groupsFromStoredText(std::string_view stored, std::vector<ChannelList> &out) {
  channelListsFromJsonText(aesDecode(stored), out);
}

void readGroupsInUse(const PreferenceStore &store, std::vector<ChannelList> &out) {
  const std::shared_ptr<const std::string> stored = storedGroupsInUse(store);
  groupsFromStoredText(stored ? std::string_view(*stored) : std::string_view(), out);
}

void storeGroupsInUse(PreferenceStore &store, std::string_view groupsJson) {
  store.setString(key(pref_keys::kChannelLists), aesEncode(groupsJson));
  forgetPosition(store);
}

SavedPosition savedPosition(const PreferenceStore &store) {
  // Each index reads on its own; one may be present while the other is absent.
  return {store.getInt(key(pref_keys::kPlayingMenuIndex)), store.getInt(key(pref_keys::kPlayingChannelIndex))};
}

void savePosition(PreferenceStore &store, long long menuIndex, long long channelIndex) {
  store.setInt(key(pref_keys::kPlayingMenuIndex), menuIndex);
  store.setInt(key(pref_keys::kPlayingChannelIndex), channelIndex);
}

std::optional<WebSource> webSource(const PreferenceStore &store) {
  const std::string address = storedText(store, pref_keys::kUrl);
  const std::string content = storedText(store, pref_keys::kContent);
  // Both parts must be present and not empty; either one alone reads as no web source.
  if (address.empty() || content.empty()) return std::nullopt;
  return WebSource{aesDecode(address), aesDecode(content)};
}

void rememberWebSource(PreferenceStore &store, std::string_view address, std::string_view content) {
  store.setString(key(pref_keys::kUrl), aesEncode(address));
  store.setString(key(pref_keys::kContent), aesEncode(content));
}

void forgetWebSource(PreferenceStore &store) {
  store.remove(key(pref_keys::kUrl));
  store.remove(key(pref_keys::kContent));
}

void storeNewChannelLists(PreferenceStore &store, std::string_view groupsJson) {
  store.setString(key(pref_keys::kNewChannelLists), aesEncode(groupsJson));
}

void keepNewContent(PreferenceStore &store, std::string_view content) {
  store.setString(key(pref_keys::kNewContent), aesEncode(content));
}

bool acceptNewChannelLists(PreferenceStore &store) {
  std::shared_ptr<const std::string> groups = store.getSharedString(key(pref_keys::kNewChannelLists));
  // Missing or empty pending groups leave every key as it was, kNewContent too.
  if (!groups || groups->empty()) return false;
  // Both are copied as stored, still enciphered.
  store.setString(key(pref_keys::kChannelLists), *groups);
  // If kNewContent is absent, an empty string is stored as the content, and webSource then reports
  // no web source.
  store.setString(key(pref_keys::kContent), storedText(store, pref_keys::kNewContent));
  // The new text is now the saved copy: keeping it twice would only double the file.
  store.remove(key(pref_keys::kNewChannelLists));
  store.remove(key(pref_keys::kNewContent));
  // Accepting replaces the groups in use, so the old position is dropped as in storeGroupsInUse.
  forgetPosition(store);
  return true;
}

void dropNewChannelLists(PreferenceStore &store) {
  store.remove(key(pref_keys::kNewChannelLists));
  store.remove(key(pref_keys::kNewContent));
}

std::vector<MyChannelList> readMyChannelLists(const PreferenceStore &store) {
  std::vector<MyChannelList> lists;
  const std::string stored = storedText(store, pref_keys::kMyChannelLists);
  // An empty or absent text skips the parse and gives an empty list.
  if (!stored.empty()) myChannelListsFromJsonText(aesDecode(stored), lists);
  return lists;
}

void writeMyChannelLists(PreferenceStore &store, const std::vector<MyChannelList> &lists) {
  // An empty list removes the key, so reading finds it absent and returns none.
  if (lists.empty())
    store.remove(key(pref_keys::kMyChannelLists));
  else
    store.setString(key(pref_keys::kMyChannelLists), aesEncode(myChannelListsToJsonText(lists)));
}

}  // namespace kestrel::playback_state
