#pragma once

// Only the names of the JSON types here: the full header is ~130,000 lines for every includer.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

using Json = nlohmann::ordered_json;

// One channel: its display name, its group's name and its stream addresses in playlist order.
struct Channel {
  std::optional<std::string> name;
  std::optional<std::string> group;
  std::vector<std::string> urls;

  // "urls" is one comma-joined string; it is split at every ",", empty pieces included.
  // Throws Json::type_error when a member has the wrong JSON type.
  static Channel fromJson(const Json &object);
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
