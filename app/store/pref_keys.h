#pragma once

#include <string>
#include <string_view>

namespace kestrel::pref_keys {

// The literals of every stored key. The store only ever sees their MD5 (see key()).
inline constexpr std::string_view kTvState = "cachedTvState";
inline constexpr std::string_view kUser = "cachedUser";  // followed by the device main-info text
inline constexpr std::string_view kChannelLists = "cachedChannelLists";
inline constexpr std::string_view kMyChannelLists = "cachedMyChannelLists";
inline constexpr std::string_view kUrl = "cachedUrl";
inline constexpr std::string_view kContent = "cachedContent";
inline constexpr std::string_view kNewContent = "cachedNewContent";
inline constexpr std::string_view kNewChannelLists = "cachedNewChannelLists";
inline constexpr std::string_view kPlayingMenuIndex = "cachedPlayingMenuIndex";
inline constexpr std::string_view kPlayingChannelIndex = "cachedPlayingChannelIndex";
inline constexpr std::string_view kCheck = "cachedCheck";

// Defaults that readers apply when a key is absent.
inline constexpr long long kDefaultTvState = 0;
inline constexpr long long kDefaultPlayingMenuIndex = 1;
inline constexpr long long kDefaultPlayingChannelIndex = 0;
inline constexpr long long kDefaultCheck = 0;

// The stored key of a literal: lowercase hex MD5 of its UTF-8 bytes.
std::string key(std::string_view literal);

// The user record is bound to the machine: its key hashes the literal and the device main-info text.
std::string userKey(std::string_view deviceMainInfo);

}  // namespace kestrel::pref_keys
