// Any bytes through the parser: no crash, and the output always keeps the stored form's promises.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include <vector>

#include "models/channel.h"
#include "playlist/playlist_parser.h"
#include "playlist/stream_headers.h"
#include "tool/utf8.h"

namespace {

// "headers", when there, has one object of single, well-formed fields for each address a reader
// splits "urls" into; "attributes", when there, is an object of texts.
void checkExtras(const nlohmann::json &channel) {
  const std::string urls = channel.at("urls").get<std::string>();
  if (const auto it = channel.find("headers"); it != channel.end()) {
    size_t pieces = 1;
    for (char c : urls) pieces += c == ',';
    if (!it->is_array() || it->size() != pieces) std::abort();
    for (const auto &fields : *it)
      for (const auto &[name, value] : fields.items())
        if (!kestrel::stream_headers::isName(name) || !kestrel::stream_headers::isValue(value.get<std::string>()))
          std::abort();
  }
  if (const auto it = channel.find("attributes"); it != channel.end())
    for (const auto &[name, value] : it->items())
      if (!value.is_string() || value.get<std::string>().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  kestrel::utf8::makeValid(text);
  const kestrel::ParsedPlaylist parsed = kestrel::parsePlaylist(text, "Undefined Group");

  const auto groups = nlohmann::json::parse(parsed.json);  // throws, and so aborts, on broken JSON
  if (!groups.is_array() || groups.size() != parsed.groups) std::abort();
  size_t channels = 0;
  for (const auto &group : groups) {
    if (group.size() != 2 || !group.at("name").is_string()) std::abort();
    for (const auto &channel : group.at("channels")) {
      ++channels;
      if (channel.at("name").get<std::string>().empty() || channel.at("urls").get<std::string>().empty() ||
          channel.at("group") != group.at("name"))
        std::abort();
      checkExtras(channel);
    }
  }
  if (channels != parsed.channels) std::abort();

  std::string streamed;
  kestrel::parsePlaylist(text, "Undefined Group", [&](std::string_view piece) { streamed += piece; });
  if (streamed != parsed.json) std::abort();

  // What the parser wrote reads back (by the fast path) with every channel, and writes back the same.
  std::vector<kestrel::ChannelList> lists;
  kestrel::channelListsFromJsonText(parsed.json, lists);
  size_t readBack = 0;
  std::string rewritten = "[";
  for (const kestrel::ChannelList &list : lists) {
    readBack += list.channels.size();
    if (rewritten.size() > 1) rewritten += ',';
    rewritten += list.toJson().dump();
  }
  rewritten += ']';
  if (readBack != parsed.channels || rewritten != parsed.json) std::abort();
  return 0;
}
