#include "playlist/playlist_parser.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "tool/big_buffer.h"
#include "tool/cipher.h"
#include "tool/json_text.h"
#include "tool/utf8.h"

namespace kestrel {
namespace {

constexpr std::string_view kExtinf = "#EXTINF";
constexpr std::string_view kGroupAttribute = "group-title=\"";
constexpr uint32_t kNone = UINT32_MAX;

size_t findIn(std::string_view haystack, std::string_view needle, size_t from = 0) {
  // memchr on the first byte is far faster than a general search on playlist text.
  const char first = needle.front();
  while (from + needle.size() <= haystack.size()) {
    const void *hit = std::memchr(haystack.data() + from, first, haystack.size() - from - needle.size() + 1);
    if (!hit) return std::string_view::npos;
    const size_t at = static_cast<size_t>(static_cast<const char *>(hit) - haystack.data());
    if (std::memcmp(haystack.data() + at, needle.data(), needle.size()) == 0) return at;
    from = at + 1;
  }
  return std::string_view::npos;
}

bool contains(std::string_view haystack, std::string_view needle) {
  return findIn(haystack, needle) != std::string_view::npos;
}

size_t lineEndFrom(std::string_view text, size_t from) {
  const void *nl = std::memchr(text.data() + from, '\n', text.size() - from);
  return nl ? static_cast<size_t>(static_cast<const char *>(nl) - text.data()) : text.size();
}

// A display name: the text before the first "#", "(" or "[", trimmed.
std::string_view cleanName(std::string_view piece) {
  const size_t cut = piece.find_first_of("#([");
  return utf8::trim(piece.substr(0, cut));
}

// Open-addressing hash index over items stored elsewhere; slots hold item index + 1.
class HashIndex {
 public:
  HashIndex() : m_slots(1024, 0) {}

  // Room for `items` without growing.
  void reserve(size_t items) {
    size_t slots = m_slots.size();
    while (slots < items * 2) slots *= 2;
    m_slots.assign(slots, 0);
    reserveBig(m_hashes, items);
  }

  // Returns the item whose key matches (per `equals`) or kNone, leaving the free slot in `slot`.
  template <typename Equals>
  uint32_t find(size_t hash, Equals equals, size_t &slot) const {
    const size_t mask = m_slots.size() - 1;
    for (slot = hash & mask;; slot = (slot + 1) & mask) {
      const uint32_t v = m_slots[slot];
      if (v == 0) return kNone;
      if (m_hashes[v - 1] == hash && equals(v - 1)) return v - 1;
    }
  }

  void insert(size_t slot, size_t hash, uint32_t item) {
    m_slots[slot] = item + 1;
    m_hashes.push_back(hash);
    if (m_hashes.size() * 2 > m_slots.size()) grow();
  }

 private:
  void grow() {
    std::vector<uint32_t> slots(m_slots.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (uint32_t item = 0; item < m_hashes.size(); ++item) {
      size_t s = m_hashes[item] & mask;
      while (slots[s] != 0) s = (s + 1) & mask;
      slots[s] = item + 1;
    }
    m_slots.swap(slots);
  }

  std::vector<uint32_t> m_slots;
  std::vector<size_t> m_hashes;  // by item index
};

struct Channel {
  std::string_view name;
  uint32_t group;
  uint32_t firstAddress;
  uint32_t lastAddress;
};

struct Address {
  std::string_view text;
  uint32_t next;
};

// Collects entries, merging those with the same (group, name), and writes the groups array.
class GroupBuilder {
 public:
  void record(std::string_view group, std::string_view name, std::string_view address) {
    const uint32_t groupIndex = groupOf(group);
    const size_t hash = std::hash<std::string_view>{}(name)*31 + groupIndex;
    size_t slot = 0;
    uint32_t channel = m_channelIndex.find(
        hash, [&](uint32_t c) { return m_channels[c].group == groupIndex && m_channels[c].name == name; }, slot);
    const auto addressIndex = static_cast<uint32_t>(m_addresses.size());
    m_addresses.push_back({address, kNone});
    if (channel == kNone) {
      channel = static_cast<uint32_t>(m_channels.size());
      m_channels.push_back({name, groupIndex, addressIndex, addressIndex});
      m_channelIndex.insert(slot, hash, channel);
    } else {
      m_addresses[m_channels[channel].lastAddress].next = addressIndex;
      m_channels[channel].lastAddress = addressIndex;
    }
  }

  PlaylistCounts counts() const { return {m_groups.size(), m_channels.size(), m_addresses.size()}; }

  // Writes the groups array into `out`. With a sink, `out` is a buffer handed over whenever it
  // grows past a few hundred kilobytes, so the whole text never needs to exist at once.
  void writeJson(std::string &out, const JsonSink *sink) const {
    // Channels of each group in order of first occurrence: a counting sort by group.
    std::vector<uint32_t> start(m_groups.size() + 1, 0);
    for (const Channel &c : m_channels) ++start[c.group + 1];
    for (size_t g = 1; g < start.size(); ++g) start[g] += start[g - 1];
    std::vector<uint32_t> order(m_channels.size());
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (uint32_t c = 0; c < m_channels.size(); ++c) order[fill[m_channels[c].group]++] = c;

    constexpr size_t kPiece = 256 * 1024;
    auto handOver = [&] {
      if (sink && out.size() >= kPiece) {
        (*sink)(out);
        out.clear();
      }
    };
    // With a sink, a long text goes out piece by piece: a single name of a hundred megabytes must
    // not be held again, escaped, in the buffer.
    auto escaped = [&](std::string_view text) {
      if (!sink) return json::appendEscaped(out, text);
      for (size_t from = 0; from < text.size(); from += kPiece) {
        json::appendEscaped(out, text.substr(from, kPiece));
        handOver();
      }
    };
    auto quoted = [&](std::string_view text) {
      out.push_back('"');
      escaped(text);
      out.push_back('"');
    };
    out.push_back('[');
    for (size_t g = 0; g < m_groups.size(); ++g) {
      if (g) out.push_back(',');
      out.append("{\"name\":");
      quoted(m_groups[g]);
      out.append(",\"channels\":[");
      for (uint32_t k = start[g]; k < start[g + 1]; ++k) {
        const Channel &c = m_channels[order[k]];
        if (k != start[g]) out.push_back(',');
        out.append("{\"name\":");
        quoted(c.name);
        out.append(",\"group\":");
        quoted(m_groups[g]);
        out.append(",\"urls\":\"");
        for (uint32_t a = c.firstAddress; a != kNone; a = m_addresses[a].next) {
          if (a != c.firstAddress) out.push_back(',');
          escaped(m_addresses[a].text);
        }
        out.append("\"}");
        handOver();
      }
      out.append("]}");
    }
    out.push_back(']');
    if (sink) (*sink)(out);
  }

  void reserve(size_t textSize) {
    // Real playlists spend about 150 bytes per entry.
    const size_t entries = textSize / 150 + 16;
    reserveBig(m_channels, entries);
    reserveBig(m_addresses, entries);
    m_channelIndex.reserve(entries);
  }

 private:
  uint32_t groupOf(std::string_view group) {
    // Playlists list a group's channels together; the last group answers most lookups.
    if (m_lastGroup != kNone && m_groups[m_lastGroup] == group) return m_lastGroup;
    const size_t hash = std::hash<std::string_view>{}(group);
    size_t slot = 0;
    uint32_t index = m_groupIndex.find(
        hash, [&](uint32_t g) { return m_groups[g] == group; }, slot);
    if (index == kNone) {
      index = static_cast<uint32_t>(m_groups.size());
      m_groups.push_back(group);
      m_groupIndex.insert(slot, hash, index);
    }
    m_lastGroup = index;
    return index;
  }

  std::vector<std::string_view> m_groups;
  HashIndex m_groupIndex;
  uint32_t m_lastGroup = kNone;
  std::vector<Channel> m_channels;
  HashIndex m_channelIndex;
  std::vector<Address> m_addresses;
};

// The address of the #EXTINF entry whose line ends at `lineEnd`: the first later line whose
// trimmed text does not begin with "#". Another #EXTINF line, an exactly empty line or the end
// of the text give none.
std::string_view findAddress(std::string_view text, size_t lineEnd) {
  while (lineEnd < text.size()) {
    const size_t begin = lineEnd + 1;
    lineEnd = lineEndFrom(text, begin);
    const std::string_view line = text.substr(begin, lineEnd - begin);
    if (line.empty()) return {};
    const std::string_view trimmed = utf8::trim(line);
    if (trimmed.empty() || trimmed.front() != '#') return trimmed;
    if (contains(line, kExtinf)) return {};
  }
  return {};
}

std::string_view groupAttribute(std::string_view line, std::string_view defaultGroup) {
  const size_t at = findIn(line, kGroupAttribute);
  if (at == std::string_view::npos) return defaultGroup;
  const std::string_view rest = line.substr(at + kGroupAttribute.size());
  return rest.substr(0, rest.find('"'));
}

void parseM3u(std::string_view text, std::string_view defaultGroup, GroupBuilder &builder) {
  size_t pos = 0;
  for (size_t hit; (hit = findIn(text, kExtinf, pos)) != std::string_view::npos;) {
    const size_t nl = text.substr(pos, hit - pos).rfind('\n');
    const size_t begin = nl == std::string_view::npos ? pos : pos + nl + 1;
    const size_t end = lineEndFrom(text, hit);
    const std::string_view line = text.substr(begin, end - begin);
    pos = end;

    const std::string_view address = findAddress(text, end);
    const size_t comma = line.rfind(',');
    const std::string_view name = cleanName(comma == std::string_view::npos ? line : line.substr(comma + 1));
    if (name.empty() || address.empty()) continue;
    builder.record(groupAttribute(line, defaultGroup), name, address);
  }
}

void parseList(std::string_view text, std::string_view defaultGroup, GroupBuilder &builder) {
  for (size_t begin = 0; begin <= text.size();) {
    const size_t end = lineEndFrom(text, begin);
    const std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;

    const size_t first = line.find(',');
    if (first == std::string_view::npos) continue;
    const size_t second = line.find(',', first + 1);
    if (second != std::string_view::npos && line.find(',', second + 1) != std::string_view::npos) continue;

    const std::string_view last = line.substr((second == std::string_view::npos ? first : second) + 1);
    if (!contains(last, "://")) continue;
    const std::string_view name = cleanName(line.substr(0, first));
    const std::string_view group =
        second == std::string_view::npos ? defaultGroup : utf8::trim(line.substr(first + 1, second - first - 1));
    const std::string_view address = utf8::trim(last);
    if (name.empty() || address.empty()) continue;
    builder.record(group, name, address);
  }
}

}  // namespace

std::optional<std::string_view> encryptedPayload(std::string_view text) {
  const size_t marker = findIn(text, kEncryptedMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  const size_t from = marker + kEncryptedMarker.size();
  const size_t next = findIn(text, kEncryptedMarker, from);
  return text.substr(from, next == std::string_view::npos ? std::string_view::npos : next - from);
}

namespace {

// Parses `text` and writes the groups array through `out` (and `sink`, when given).
PlaylistCounts parseInto(std::string_view text, std::string_view defaultGroup, std::string &out, const JsonSink *sink) {
  std::string decrypted;
  if (const auto payload = encryptedPayload(text)) {
    decrypted = aesDecode(*payload);
    text = decrypted;
  }

  GroupBuilder builder;
  builder.reserve(text.size());
  if (contains(text, kExtinf))
    parseM3u(text, defaultGroup, builder);
  else
    parseList(text, defaultGroup, builder);
  out.clear();
  reserveBig(out, sink ? 320 * 1024 : text.size() + builder.counts().channels * 48 + 64);
  builder.writeJson(out, sink);
  return builder.counts();
}

}  // namespace

ParsedPlaylist parsePlaylist(std::string_view text, std::string_view defaultGroup) {
  ParsedPlaylist result;
  static_cast<PlaylistCounts &>(result) = parseInto(text, defaultGroup, result.json, nullptr);
  return result;
}

PlaylistCounts parsePlaylist(std::string_view text, std::string_view defaultGroup, const JsonSink &sink) {
  std::string buffer;
  return parseInto(text, defaultGroup, buffer, &sink);
}

}  // namespace kestrel
