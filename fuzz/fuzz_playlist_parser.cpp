// Any bytes through the parser: no crash, and the output always keeps the stored form's promises.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "playlist/playlist_parser.h"
#include "tool/utf8.h"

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
    }
  }
  if (channels != parsed.channels) std::abort();

  std::string streamed;
  kestrel::parsePlaylist(text, "Undefined Group", [&](std::string_view piece) { streamed += piece; });
  if (streamed != parsed.json) std::abort();
  return 0;
}
