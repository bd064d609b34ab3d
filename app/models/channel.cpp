/*
 * Converts channel groups and saved playlists between their records and JSON objects, and reads
 * and writes the stored JSON texts of both. Channel::fromJson reads the name, the group and the
 * comma-joined addresses, then gathers the optional headers and attributes into a ChannelDetails,
 * which keptDetails turns into a shared pointer or null; toJson writes the same shape back in the
 * same key order. channelListsFromJsonText first tries StoredGroupsReader, a hand-written reader
 * for exactly that written shape, and parses with nlohmann only when the hand-written reader gives
 * up. Both paths drop channels without addresses and share splitUrls and keptDetails.
 */
#include "models/channel.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

#include "tool/json_text.h"

namespace kestrel {
namespace {

// A member that must be a string when present; null and missing both read as absent.
std::optional<std::string> optionalString(const Json &object, const char *key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  // get throws Json::type_error when the member is present but is not a string; this is the throw
  // the header promises for "name", "group" and "urls".
  return it->get<std::string>();
}

Json stringOrNull(const std::optional<std::string> &value) { return value ? Json(*value) : Json(nullptr); }

const Json &requireObject(const Json &value) {
  // Created with id 302, the id nlohmann gives a get of the wrong type, so callers handle it like
  // the errors get<> throws.
  if (!value.is_object())
    throw Json::type_error::create(302, std::string("type must be object, but is ") + value.type_name(), &value);
  return value;
}

const Json &requireArray(const Json &value) {
  if (!value.is_array())
    throw Json::type_error::create(302, std::string("type must be array, but is ") + value.type_name(), &value);
  return value;
}

// The stored "urls" text, split at every ",", empty pieces included.
void splitUrls(std::string_view joined, std::vector<std::string> &urls) {
  size_t begin = 0;
  for (size_t comma; (comma = joined.find(',', begin)) != std::string_view::npos; begin = comma + 1)
    urls.emplace_back(joined.substr(begin, comma - begin));
  // The text after the last comma is always appended, so n commas give n + 1 pieces: "a,,b" gives
  // "a", "", "b" and "a," gives "a", "". Callers skip empty text, so "" gives no address rather
  // than one empty address.
  urls.emplace_back(joined.substr(begin));
}

// The optional members: read when they have their form, passed over when they do not, so that
// a damaged extra never costs the channel.
void readHeaders(const Json &object, size_t addresses, ChannelDetails &details) {
  const auto it = object.find("headers");
  // A missing or malformed "headers" leaves the channel without headers instead of failing it.
  if (it == object.end() || !it->is_array()) return;
  for (const Json &element : *it) {
    // An element that is not an object still takes an empty slot, so the i-th entry stays paired
    // with the i-th address.
    HeaderFields &fields = details.headers.emplace_back();
    if (!element.is_object()) continue;
    for (const auto &[name, value] : element.items())
      if (value.is_string()) stream_headers::set(fields, name, value.get_ref<const std::string &>());
  }
  // Trims entries past the address count or pads with empty ones: 3 addresses and 1 header object
  // give [fields, {}, {}].
  details.headers.resize(addresses);
}

void readAttributes(const Json &object, ChannelDetails &details) {
  const auto it = object.find("attributes");
  if (it == object.end() || !it->is_object()) return;
  for (const auto &[name, value] : it->items())
    if (value.is_string()) details.attributes.push_back({name, value.get<std::string>()});
}

// Shared when there is something in it, null when not.
std::shared_ptr<const ChannelDetails> keptDetails(ChannelDetails &&details) {
  // When every slot is empty the list is cleared, so toJson writes no "headers". For example, 2
  // addresses with empty header objects and no attributes give null.
  const bool anyHeaders =
      std::any_of(details.headers.begin(), details.headers.end(), [](const HeaderFields &f) { return !f.empty(); });
  if (!anyHeaders) details.headers.clear();
  if (!anyHeaders && details.attributes.empty()) return nullptr;
  return std::make_shared<const ChannelDetails>(std::move(details));
}

}  // namespace

const HeaderFields &Channel::headersOf(size_t index) const {
  static const HeaderFields none;
  // Returning a reference needs a value that outlives the call, hence the static empty list for a
  // null details or an index past the list.
  return details && index < details->headers.size() ? details->headers[index] : none;
}

std::optional<std::string_view> Channel::attribute(std::string_view attributeName) const {
  // A linear search in which the first entry of a repeated name wins. The view points into the
  // shared details and stays valid while they live.
  if (details)
    for (const ChannelAttribute &a : details->attributes)
      if (a.name == attributeName) return a.value;
  return std::nullopt;
}

Channel Channel::fromJson(const Json &object) {
  Channel channel;
  channel.name = optionalString(object, "name");
  channel.group = optionalString(object, "group");
  // A missing "urls", a null one and "" all end as an empty list; splitting "" would instead give
  // one empty address.
  const std::string joined = optionalString(object, "urls").value_or(std::string());
  if (!joined.empty()) splitUrls(joined, channel.urls);
  ChannelDetails details;
  // The addresses are split first because readHeaders sizes the header list by their count.
  readHeaders(object, channel.urls.size(), details);
  readAttributes(object, details);
  channel.details = keptDetails(std::move(details));
  return channel;
}

Json Channel::toJson() const {
  std::string joined;
  // The reverse of splitUrls: the addresses are joined with "," and no comma goes before the
  // first.
  for (size_t i = 0; i < urls.size(); ++i) {
    if (i) joined.push_back(',');
    joined += urls[i];
  }
  Json object = Json::object();
  // Absent names are written as null rather than left out, because StoredGroupsReader expects
  // every one of these keys.
  object["name"] = stringOrNull(name);
  object["group"] = stringOrNull(group);
  object["urls"] = joined;
  if (details && !details->headers.empty()) {
    Json list = Json::array();
    // One object per address through headersOf, so an address with no header fields is written as
    // {}.
    for (size_t i = 0; i < urls.size(); ++i) {
      Json fields = Json::object();
      for (const HeaderField &field : headersOf(i)) fields[field.name] = field.value;
      list.push_back(std::move(fields));
    }
    object["headers"] = std::move(list);
  }
  if (details && !details->attributes.empty()) {
    Json kept = Json::object();
    for (const ChannelAttribute &a : details->attributes) kept[a.name] = a.value;
    object["attributes"] = std::move(kept);
  }
  return object;
}

ChannelList ChannelList::fromJson(const Json &object) {
  ChannelList list;
  list.name = optionalString(object, "name");
  const auto it = object.find("channels");
  // A missing or null "channels" gives an empty group; any other non-array value throws in
  // requireArray.
  if (it == object.end() || it->is_null()) return list;
  for (const Json &element : requireArray(*it)) {
    Channel channel = Channel::fromJson(requireObject(element));
    if (!channel.urls.empty()) list.channels.push_back(std::move(channel));
  }
  return list;
}

Json ChannelList::toJson() const {
  Json channelsJson = Json::array();
  for (const Channel &channel : channels) channelsJson.push_back(channel.toJson());
  Json object = Json::object();
  object["name"] = stringOrNull(name);
  object["channels"] = std::move(channelsJson);
  return object;
}

MyChannelList MyChannelList::fromJson(const Json &object) {
  MyChannelList list;
  list.name = optionalString(object, "name");
  list.url = optionalString(object, "url");
  // An absent or null "from" reads as "".
  list.from = optionalString(object, "from").value_or(std::string());
  return list;
}

Json MyChannelList::toJson() const {
  Json object = Json::object();
  object["name"] = stringOrNull(name);
  object["url"] = stringOrNull(url);
  object["from"] = from;
  return object;
}

namespace {

// Reads the compact form the app itself writes, [{"name":..,"channels":[{"name":..,"group":..,
// "urls":..}]}], an order of magnitude faster than a general parser. Anything else (other
// spacing, key order or types) makes it give up, and the general reader takes over.
class StoredGroupsReader {
 public:
  // Holds only a view, so the text must outlive the reader.
  explicit StoredGroupsReader(std::string_view text) : m_text(text) {}

  bool read(std::vector<ChannelList> &out) {
    if (!take("[")) return false;
    // "[]" is a valid text with no groups.
    if (take("]")) return atEnd();
    // A group's channels are gathered here first and then moved into a vector of the right size:
    // growing each group's own vector step by step would allocate twice the memory it keeps.
    std::vector<Channel> channels;
    do {
      ChannelList group;
      // Keys must appear in exactly this order with no whitespace; any difference returns false
      // and hands the text to the general reader.
      if (!take("{\"name\":") || !optionalString(group.name) || !take(",\"channels\":[")) return false;
      // clear keeps the capacity, so one buffer serves every group.
      channels.clear();
      if (!take("]")) {
        do {
          Channel channel;
          if (!take("{\"name\":") || !optionalString(channel.name) || !take(",\"group\":") ||
              !optionalString(channel.group) || !take(",\"urls\":") || !urls(channel.urls) || !extras(channel) ||
              !take("}"))
            return false;
          // Dropped for the same reason and in the same way as in ChannelList::fromJson, so both
          // readers give the same groups.
          if (!channel.urls.empty()) channels.push_back(std::move(channel));
        } while (take(","));
        if (!take("]")) return false;
      }
      if (!take("}")) return false;
      group.channels.reserve(channels.size());
      std::move(channels.begin(), channels.end(), std::back_inserter(group.channels));
      out.push_back(std::move(group));
    } while (take(","));
    // Trailing text, even whitespace, rejects the whole text.
    return take("]") && atEnd();
  }

 private:
  bool take(std::string_view token) {
    // substr stops at the end of the text, so a token running past the end compares shorter and
    // fails.
    if (m_text.substr(m_pos, token.size()) != token) return false;
    m_pos += token.size();
    return true;
  }
  bool optionalString(std::optional<std::string> &value) {
    if (take("null")) {
      value.reset();
      return true;
    }
    std::string text;
    if (!json::readString(m_text, m_pos, text)) return false;
    value = std::move(text);
    return true;
  }
  // The "urls" text split into `urls`; null and "" give none.
  bool urls(std::vector<std::string> &urls) {
    // A null value leaves `urls` empty.
    if (take("null")) return true;
    if (!json::readString(m_text, m_pos, m_joined)) return false;
    if (!m_joined.empty()) splitUrls(m_joined, urls);
    return true;
  }
  // The optional "headers" and "attributes", in the form the app writes them.
  bool extras(Channel &channel) {
    // Anything but `,"` here, such as the closing "}", means the channel has no extras.
    if (m_text.substr(m_pos, 2) != ",\"") return true;
    ChannelDetails details;
    // "headers" must come before "attributes", the order toJson writes them in. Unlike
    // readHeaders, any deviation fails the whole fast read.
    if (take(",\"headers\":[")) {
      if (!take("]")) {
        do {
          HeaderFields &fields = details.headers.emplace_back();
          if (!textObject(
                  [&](std::string_view name, std::string_view value) { stream_headers::set(fields, name, value); }))
            return false;
        } while (take(","));
        if (!take("]")) return false;
      }
      // Aligned with the addresses as in readHeaders.
      details.headers.resize(channel.urls.size());
    }
    if (take(",\"attributes\":") && !textObject([&](std::string_view name, std::string_view value) {
          details.attributes.push_back({std::string(name), std::string(value)});
        }))
      return false;
    // An unknown key after `,"` matches neither take, so it reaches the caller's take("}"), which
    // fails.
    channel.details = keptDetails(std::move(details));
    return true;
  }
  // An object whose members are all strings, each handed to `member`.
  template <typename Member>
  bool textObject(Member member) {
    if (!take("{")) return false;
    if (take("}")) return true;
    do {
      // Values must be strings. The name and value buffers are reused, so the views given to
      // `member` are valid only during that call.
      if (!json::readString(m_text, m_pos, m_memberName) || !take(":") ||
          !json::readString(m_text, m_pos, m_memberValue))
        return false;
      member(m_memberName, m_memberValue);
    } while (take(","));
    return take("}");
  }
  bool atEnd() const { return m_pos == m_text.size(); }

  std::string_view m_text;
  size_t m_pos = 0;
  std::string m_joined;  // reused: every channel's addresses pass through it
  std::string m_memberName;
  std::string m_memberValue;
};

}  // namespace

void channelListsFromJsonText(std::string_view jsonText, std::vector<ChannelList> &out) {
  std::vector<ChannelList> fast;
  // The fast reader fills its own vector, so groups it read before giving up never reach `out`.
  if (StoredGroupsReader(jsonText).read(fast)) {
    out.insert(out.end(), std::make_move_iterator(fast.begin()), std::make_move_iterator(fast.end()));
    return;
  }
  // Json::parse throws parse_error for text that is not JSON.
  const Json array = Json::parse(jsonText);
  for (const Json &element : requireArray(array)) out.push_back(ChannelList::fromJson(requireObject(element)));
}

std::string myChannelListsToJsonText(const std::vector<MyChannelList> &lists) {
  Json array = Json::array();
  for (const MyChannelList &list : lists) array.push_back(list.toJson());
  // Indent -1 writes compact text; ensure_ascii false keeps non-ASCII as UTF-8; replace swaps
  // invalid UTF-8 for U+FFFD instead of throwing.
  return array.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void myChannelListsFromJsonText(std::string_view jsonText, std::vector<MyChannelList> &out) {
  const Json array = Json::parse(jsonText);
  for (const Json &element : requireArray(array)) out.push_back(MyChannelList::fromJson(requireObject(element)));
}

}  // namespace kestrel
