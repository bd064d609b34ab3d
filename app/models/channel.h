#pragma once

// Only the names of the JSON types here: the full header is ~130,000 lines for every includer.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "playlist/stream_headers.h"

namespace kestrel {

using Json = nlohmann::ordered_json;

// An attribute of a channel's #EXTINF line, kept under its playlist name ("tvg-chno", "catchup",
// "catchup-source", "catchup-days").
struct ChannelAttribute {
  std::string name;
  std::string value;

  bool operator==(const ChannelAttribute &) const = default;
};

// What a playlist gives for a channel beyond its name, group and addresses. Most channels have
// none, so it is held apart and shared, which keeps every channel record small.
struct ChannelDetails {
  // One list for each address, in the order of the channel's `urls`; empty when none has any.
  std::vector<HeaderFields> headers;
  std::vector<ChannelAttribute> attributes;

  bool operator==(const ChannelDetails &) const = default;
};

// One channel: its display name, its group's name and its stream addresses in playlist order,
// with the HTTP header fields the playlist names for each address and the attributes it gives.
struct Channel {
  std::optional<std::string> name;
  std::optional<std::string> group;
  std::vector<std::string> urls;
  std::shared_ptr<const ChannelDetails> details{};  // null when there are none

  // The header fields named for the address at `index` (none when it has none).
  const HeaderFields &headersOf(size_t index) const;
  // The value of an attribute, or nothing when the playlist gave none.
  std::optional<std::string_view> attribute(std::string_view attributeName) const;

  // "urls" is one comma-joined string; it is split at every ",", empty pieces included. The
  // optional "headers" (one object of header fields for each address) and "attributes" (an
  // object of texts) are read when they have their form and passed over when they do not; a
  // header field that could start a second field is dropped.
  // Throws Json::type_error when "name", "group" or "urls" has the wrong JSON type.
  static Channel fromJson(const Json &object);
  // "headers" and "attributes" are written only when there are some.
  Json toJson() const;
};

// One group of channels.
struct ChannelList {
  std::optional<std::string> name;
  std::vector<Channel> channels;

  // Channels without addresses are dropped; the group stays even when none remain.
  static ChannelList fromJson(const Json &object);
  Json toJson() const;
};

// One saved playlist: a web address, or the path of the app's own copy of a file.
struct MyChannelList {
  std::optional<std::string> name;
  std::optional<std::string> url;
  std::string from;  // "url" or "file"; "" when the stored object has none

  static MyChannelList fromJson(const Json &object);
  Json toJson() const;

  bool operator==(const MyChannelList &) const = default;
};

inline constexpr std::string_view kFromUrl = "url";
inline constexpr std::string_view kFromFile = "file";

// Builds one ChannelList per element of a JSON array text, appending to `out` in order. Throws
// (Json::exception) at the first element of the wrong form; what was built before it stays in
// `out`. Text that is not JSON, such as the empty text, throws before anything is built.
void channelListsFromJsonText(std::string_view jsonText, std::vector<ChannelList> &out);

// The compact stored text of saved playlists, and back (same error rule as above).
std::string myChannelListsToJsonText(const std::vector<MyChannelList> &lists);
void myChannelListsFromJsonText(std::string_view jsonText, std::vector<MyChannelList> &out);

}  // namespace kestrel
