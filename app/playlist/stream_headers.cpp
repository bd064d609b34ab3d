/*
 * Checks and collects the HTTP header fields that playlists attach to streams, read from VLC
 * options, JSON objects, Kodi properties or a query form after "|" in an address. Every reader
 * stores fields through set(), which refuses bad names and values and merges names that differ
 * only in letter case. Kodi properties and addresses both go through readQueryForm.
 */
#include "playlist/stream_headers.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "tool/utf8.h"

namespace kestrel::stream_headers {
namespace {

constexpr std::array<std::string_view, 4> kUsualSpellings = {kUserAgent, kReferer, "Origin", "Cookie"};

bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" and "+" decoded; a "%" not followed by two hex digits stays as it is.
std::string urlDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out.push_back(' ');
    } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) { return utf8::equalsIgnoringAsciiCase(a, b); }

bool isName(std::string_view name) { return !name.empty() && std::all_of(name.begin(), name.end(), isTokenChar); }

bool isValue(std::string_view value) {
  if (value.empty() || !utf8::isValid(value) || utf8::trim(value).size() != value.size()) return false;
  return std::none_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7f;
  });
}

bool set(HeaderFields &fields, std::string_view name, std::string_view value) {
  // Only valid UTF-8 is trimmed; invalid text is left whole, and isValue then refuses it.
  value = utf8::isValid(value) ? utf8::trim(value) : value;
  if (!isName(name) || !isValue(value)) return false;
  for (std::string_view usual : kUsualSpellings)
    if (sameName(name, usual)) name = usual;
  const auto same =
      std::find_if(fields.begin(), fields.end(), [&](const HeaderField &f) { return sameName(f.name, name); });
  // The field keeps its place in the list and only its name and value change, so the last setting
  // of a name wins.
  if (same != fields.end()) {
    same->name = name;
    same->value = value;
  } else {
    fields.push_back({std::string(name), std::string(value)});
  }
  return true;
}

void setAll(HeaderFields &fields, const HeaderFields &over) {
  for (const HeaderField &field : over) set(fields, field.name, field.value);
}

void readVlcOption(std::string_view option, HeaderFields &fields) {
  static constexpr std::pair<std::string_view, std::string_view> kOptions[] = {
      {"http-user-agent=", kUserAgent},
      {"http-referrer=", kReferer},
      {"http-referer=", kReferer},
      {"http-origin=", "Origin"},
  };
  for (const auto &[prefix, header] : kOptions)
    if (option.starts_with(prefix)) set(fields, header, option.substr(prefix.size()));
}

void readJsonObject(std::string_view json, HeaderFields &fields) {
  // With exceptions off, malformed JSON yields a discarded value, which is not an object, so
  // nothing is set; ordered_json keeps members in written order.
  const nlohmann::ordered_json object = nlohmann::ordered_json::parse(json, nullptr, false);
  if (!object.is_object()) return;
  for (const auto &[name, value] : object.items())
    if (value.is_string()) set(fields, name, value.get_ref<const std::string &>());
}

void readKodiProperty(std::string_view property, HeaderFields &fields) {
  static constexpr std::string_view kPrefixes[] = {
      "inputstream.adaptive.stream_headers=",
      "inputstream.adaptive.manifest_headers=",
      "inputstream.adaptive.common_headers=",
  };
  for (std::string_view prefix : kPrefixes)
    if (property.starts_with(prefix)) readQueryForm(utf8::trim(property.substr(prefix.size())), fields);
}

bool readQueryForm(std::string_view text, HeaderFields &fields) {
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  // An empty text or a trailing "&" gives an empty pair without "=", which refuses the whole text:
  // "A=1&" is false.
  for (size_t begin = 0; begin <= text.size();) {
    const size_t end = std::min(text.find('&', begin), text.size());
    const std::string_view pair = text.substr(begin, end - begin);
    begin = end + 1;
    const size_t equals = pair.find('=');
    if (equals == std::string_view::npos || !isName(pair.substr(0, equals))) return false;
    pairs.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
  }
  // Values are decoded only after every pair has passed, so a refused form sets nothing; a decoded
  // value can still be refused by set(), as "%0A" becomes a line break, and only that pair is
  // dropped.
  for (const auto &[name, value] : pairs) set(fields, name, urlDecoded(value));
  return true;
}

std::string_view splitAddress(std::string_view address, HeaderFields &fields) {
  const size_t bar = address.find('|');
  if (bar == std::string_view::npos) return address;
  HeaderFields named;
  // The fields are parsed into a separate list first, so a tail that is not the form leaves
  // `fields` untouched.
  if (!readQueryForm(address.substr(bar + 1), named)) return address;
  setAll(fields, named);
  return utf8::trim(address.substr(0, bar));
}

}  // namespace kestrel::stream_headers
