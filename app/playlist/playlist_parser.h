#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

struct PlaylistCounts {
  size_t groups = 0;
  size_t channels = 0;
  size_t addresses = 0;

  bool empty() const { return groups == 0; }
};

// The channel-groups array parsed from one playlist text, as compact JSON in its stored form:
// [{"name":G,"channels":[{"name":N,"group":G,"urls":"a,b"}]}], plus counts for callers and tools.
struct ParsedPlaylist : PlaylistCounts {
  std::string json = "[]";
};

// Receives the JSON text in consecutive pieces.
using JsonSink = std::function<void(std::string_view)>;

// The marker of an enciphered playlist; the payload follows it.
inline constexpr std::string_view kEncryptedMarker = "#tm3ut#,";

// The enciphered payload of a text that holds the marker: the piece between its first and second
// occurrence (or the end), untrimmed. Nothing when the text holds no marker.
std::optional<std::string_view> encryptedPayload(std::string_view text);

// The user agent that the playlist's #EXTM3U line names for all its streams ("user-agent" or
// "http-user-agent"), if any: the text of the first line that holds "#EXTM3U" is read.
std::optional<std::string> playlistUserAgent(std::string_view text);

// Parses M3U text, a plain channel list, or either in the enciphered form. `text` must be
// well-formed UTF-8 (see utf8::makeValid). `defaultGroup` names the group of channels that
// carry none. One pass over the lines; never fails: unusable entries are passed over.
ParsedPlaylist parsePlaylist(std::string_view text, std::string_view defaultGroup);

// The same, handing the JSON to `sink` in pieces instead of holding all of it at once.
PlaylistCounts parsePlaylist(std::string_view text, std::string_view defaultGroup, const JsonSink &sink);

}  // namespace kestrel
