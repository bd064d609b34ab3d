#include "playlist/playlist_parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "playlist/stream_headers.h"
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
  uint32_t attributes : 31;  // index of its kept #EXTINF attributes' JSON object, kNoAttributes for none
  uint32_t hasHeaders : 1;
};

constexpr uint32_t kNoAttributes = 0x7fffffff;

struct Address {
  std::string_view text;
  uint32_t next;
  uint32_t headers;  // index of its header fields' JSON object, kNone for none
};

// What an entry carries beyond its group, name and address.
struct EntryDetails {
  const HeaderFields *headers = nullptr;
  std::string_view attributes;  // a JSON object, "" for none
};

// Collects entries, merging those with the same (group, name), and writes the groups array.
class GroupBuilder {
 public:
  void record(std::string_view group, std::string_view name, std::string_view address,
              const EntryDetails &details = {}) {
    const uint32_t groupIndex = groupOf(group);
    const size_t hash = std::hash<std::string_view>{}(name)*31 + groupIndex;
    size_t slot = 0;
    uint32_t channel = m_channelIndex.find(
        hash, [&](uint32_t c) { return m_channels[c].group == groupIndex && m_channels[c].name == name; }, slot);
    const auto addressIndex = static_cast<uint32_t>(m_addresses.size());
    const uint32_t headers = details.headers && !details.headers->empty() ? headerSetOf(*details.headers) : kNone;
    m_addresses.push_back({address, kNone, headers});
    if (channel == kNone) {
      channel = static_cast<uint32_t>(m_channels.size());
      m_channels.push_back(
          {name, groupIndex, addressIndex, addressIndex, attributesOf(details.attributes) & kNoAttributes, 0});
      m_channelIndex.insert(slot, hash, channel);
    } else {
      Channel &merged = m_channels[channel];
      m_addresses[merged.lastAddress].next = addressIndex;
      merged.lastAddress = addressIndex;
      // The first entry that gives attributes gives them for the channel.
      if (merged.attributes == kNoAttributes) merged.attributes = attributesOf(details.attributes) & kNoAttributes;
    }
    if (headers != kNone) m_channels[channel].hasHeaders = 1;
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
        out.push_back('"');
        if (c.hasHeaders) writeHeaders(out, c);
        if (c.attributes != kNoAttributes) {
          out.append(",\"attributes\":");
          out.append(m_attributes[c.attributes]);
        }
        out.push_back('}');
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
  // The header fields of each address, in the order of the addresses as a reader splits them
  // again at every ",": an address holding commas has one object for each of its pieces.
  void writeHeaders(std::string &out, const Channel &c) const {
    out.append(",\"headers\":[");
    bool first = true;
    for (uint32_t a = c.firstAddress; a != kNone; a = m_addresses[a].next) {
      const Address &address = m_addresses[a];
      const std::string_view object = address.headers == kNone ? std::string_view("{}") : m_headerSets[address.headers];
      const auto pieces = 1 + std::count(address.text.begin(), address.text.end(), ',');
      for (ptrdiff_t piece = 0; piece < pieces; ++piece, first = false) {
        if (!first) out.push_back(',');
        out.append(object);
      }
    }
    out.push_back(']');
  }

  // Playlists tend to name the same headers for many channels: each set is written down once.
  uint32_t headerSetOf(const HeaderFields &fields) {
    std::string object = "{";
    for (const HeaderField &field : fields) {
      if (object.size() > 1) object.push_back(',');
      json::appendString(object, field.name);
      object.push_back(':');
      json::appendString(object, field.value);
    }
    object.push_back('}');
    const auto [it, added] = m_headerSetIndex.try_emplace(object, static_cast<uint32_t>(m_headerSets.size()));
    if (added) m_headerSets.push_back(std::move(object));
    return it->second;
  }

  uint32_t attributesOf(std::string_view object) {
    if (object.empty()) return kNoAttributes;
    m_attributes.emplace_back(object);
    return static_cast<uint32_t>(m_attributes.size() - 1);
  }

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
  std::vector<std::string> m_attributes;
  std::vector<std::string> m_headerSets;
  std::unordered_map<std::string, uint32_t> m_headerSetIndex;
};

// The address line of the #EXTINF entry whose line ends at `lineEnd`: the first later line whose
// trimmed text does not begin with "#". Another #EXTINF line, an exactly empty line or the end of
// the text give none (an empty `address`).
struct AddressLine {
  std::string_view address;
  size_t begin = 0;
  size_t end = 0;
};

AddressLine findAddress(std::string_view text, size_t lineEnd) {
  while (lineEnd < text.size()) {
    const size_t begin = lineEnd + 1;
    lineEnd = lineEndFrom(text, begin);
    const std::string_view line = text.substr(begin, lineEnd - begin);
    if (line.empty()) return {};
    const std::string_view trimmed = utf8::trim(line);
    if (trimmed.empty() || trimmed.front() != '#') return {trimmed, begin, lineEnd};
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

// Calls `each(index, value)` for every attribute `names[index]="value"` of an #EXTINF or #EXTM3U
// line whose name stands after white space (the value runs to the next quote or the end of the
// line). One pass over the line; a value holds no quote, so no `="` inside one is taken for the
// start of another attribute.
template <size_t N, typename Each>
void forEachAttribute(std::string_view line, const std::string_view (&names)[N], Each each) {
  for (size_t equals = 0; (equals = line.find("=\"", equals)) != std::string_view::npos; equals += 2) {
    for (size_t i = 0; i < N; ++i) {
      const std::string_view name = names[i];
      if (equals <= name.size() || line.compare(equals - name.size(), name.size(), name) != 0) continue;
      const char before = line[equals - name.size() - 1];
      if (before != ' ' && before != '\t') continue;
      const std::string_view rest = line.substr(equals + 2);
      each(i, rest.substr(0, rest.find('"')));
      break;
    }
  }
}

constexpr std::string_view kUserAgentAttributes[] = {"user-agent", "http-user-agent"};

// The user agent that an #EXTINF or #EXTM3U line names.
void readUserAgentAttribute(std::string_view line, HeaderFields &fields) {
  forEachAttribute(line, kUserAgentAttributes, [&](size_t, std::string_view value) {
    stream_headers::set(fields, stream_headers::kUserAgent, value);
  });
}

// What an #EXTINF line gives beyond the group and the name: its user agent, and the attributes
// kept with the channel for the features that use them, as a JSON object ("" for none).
struct EntryAttributes {
  HeaderFields userAgent;
  std::string kept;
};

void readEntryAttributes(std::string_view line, EntryAttributes &out) {
  // The user agent's two names first, then those kept, in the order they are written down.
  static constexpr std::string_view kNames[] = {"user-agent", "http-user-agent", "tvg-chno",
                                                "catchup",    "catchup-source",  "catchup-days"};
  constexpr size_t kFirstKept = std::size(kUserAgentAttributes);
  std::optional<std::string_view> kept[std::size(kNames) - kFirstKept];
  out.userAgent.clear();
  out.kept.clear();
  forEachAttribute(line, kNames, [&](size_t index, std::string_view value) {
    if (index < kFirstKept)
      stream_headers::set(out.userAgent, stream_headers::kUserAgent, value);
    else if (std::optional<std::string_view> &slot = kept[index - kFirstKept]; !slot && !value.empty())
      slot = value;  // the first of the same name
  });
  // Always in the same order, whatever the order on the line.
  for (size_t i = 0; i < std::size(kept); ++i) {
    if (!kept[i]) continue;
    out.kept.push_back(out.kept.empty() ? '{' : ',');
    json::appendString(out.kept, kNames[kFirstKept + i]);
    out.kept.push_back(':');
    json::appendString(out.kept, *kept[i]);
  }
  if (!out.kept.empty()) out.kept.push_back('}');
}

// The header fields that lines around the entries name. An #EXTM3U line's user agent holds for the
// entries after it; #EXTVLCOPT, #EXTHTTP and #KODIPROP lines belong to the next entry with an
// address, the later line winning for the same header. Each line is read once.
class OptionLines {
 public:
  void read(std::string_view text, size_t from, size_t to) {
    while (from < to) {
      const size_t end = lineEndFrom(text, from);
      std::string_view line = text.substr(from, end - from);
      from = end + 1;
      const size_t first = line.find_first_not_of(" \t");
      if (first == std::string_view::npos || line[first] != '#') continue;
      line = utf8::trim(line);
      if (line.starts_with("#EXTVLCOPT:"))
        stream_headers::readVlcOption(line.substr(11), m_pending);
      else if (line.starts_with("#EXTHTTP:"))
        stream_headers::readJsonObject(line.substr(9), m_pending);
      else if (line.starts_with("#KODIPROP:"))
        stream_headers::readKodiProperty(line.substr(10), m_pending);
      else if (line.starts_with("#EXTM3U")) {
        m_defaults.clear();
        readUserAgentAttribute(line, m_defaults);
      }
    }
  }

  // The fields of an entry, weakest first: the playlist's default, the #EXTINF line's attribute,
  // the option lines, and what the address itself carries after a "|" (`onAddress`).
  const HeaderFields &entry(const HeaderFields &onExtinf, const HeaderFields &onAddress) {
    if (m_defaults.empty() && m_pending.empty() && onExtinf.empty() && onAddress.empty()) return m_pending;
    m_entry = m_defaults;
    stream_headers::setAll(m_entry, onExtinf);
    stream_headers::setAll(m_entry, m_pending);
    stream_headers::setAll(m_entry, onAddress);
    return m_entry;
  }

  // The entry's address was read: the lines before it are spent.
  void spend() { m_pending.clear(); }

 private:
  HeaderFields m_defaults;
  HeaderFields m_pending;
  HeaderFields m_entry;
};

void parseM3u(std::string_view text, std::string_view defaultGroup, GroupBuilder &builder) {
  OptionLines options;
  HeaderFields onAddress;
  EntryAttributes attributes;
  size_t readTo = 0;  // option lines before this were read
  size_t pos = 0;
  for (size_t hit; (hit = findIn(text, kExtinf, pos)) != std::string_view::npos;) {
    const size_t nl = text.substr(pos, hit - pos).rfind('\n');
    const size_t begin = nl == std::string_view::npos ? pos : pos + nl + 1;
    const size_t end = lineEndFrom(text, hit);
    const std::string_view line = text.substr(begin, end - begin);
    pos = end;

    // The option lines since the last entry's address, leaving out this #EXTINF line itself.
    const AddressLine found = findAddress(text, end);
    if (readTo < begin) options.read(text, readTo, begin);
    const size_t readEnd = found.address.empty() ? end : found.begin;
    if (end + 1 < readEnd) options.read(text, end + 1, readEnd);
    readTo = (found.address.empty() ? end : found.end) + 1;

    onAddress.clear();
    const std::string_view address = stream_headers::splitAddress(found.address, onAddress);
    const size_t comma = line.rfind(',');
    const std::string_view name = cleanName(comma == std::string_view::npos ? line : line.substr(comma + 1));
    if (!name.empty() && !address.empty()) {
      readEntryAttributes(line, attributes);
      builder.record(groupAttribute(line, defaultGroup), name, address,
                     {&options.entry(attributes.userAgent, onAddress), attributes.kept});
    }
    if (!found.address.empty()) options.spend();
  }
}

void parseList(std::string_view text, std::string_view defaultGroup, GroupBuilder &builder) {
  HeaderFields onAddress;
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
    onAddress.clear();
    const std::string_view address = stream_headers::splitAddress(utf8::trim(last), onAddress);
    if (name.empty() || address.empty()) continue;
    builder.record(group, name, address, {&onAddress, {}});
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

std::optional<std::string> playlistUserAgent(std::string_view text) {
  const size_t at = findIn(text, "#EXTM3U");
  if (at == std::string_view::npos) return std::nullopt;
  const size_t begin = text.rfind('\n', at);
  const size_t from = begin == std::string_view::npos ? 0 : begin + 1;
  HeaderFields fields;
  readUserAgentAttribute(text.substr(from, lineEndFrom(text, at) - from), fields);
  if (fields.empty()) return std::nullopt;
  return fields.front().value;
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
