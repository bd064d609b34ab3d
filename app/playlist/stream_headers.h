#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// One HTTP header field that a playlist names for a stream's requests.
struct HeaderField {
  std::string name;
  std::string value;

  bool operator==(const HeaderField &) const = default;
};
using HeaderFields = std::vector<HeaderField>;

// The forms in which playlists name the HTTP headers of a stream, and the rule every field passes
// before it is kept: whatever a playlist writes, a field never becomes two fields or a second line.
namespace stream_headers {

inline constexpr std::string_view kUserAgent = "User-Agent";
inline constexpr std::string_view kReferer = "Referer";

// Whether a field's name is `name`: field names are compared without regard to letter case.
bool sameName(std::string_view a, std::string_view b);

// An HTTP token (letters, digits and !#$%&'*+-.^_`|~).
bool isName(std::string_view name);
// UTF-8 without control characters other than tab (a line break would end the field and start
// another), without white space at either end, not empty.
bool isValue(std::string_view value);

// Sets `name` to `value` (trimmed), replacing a field of that name in any letter case; the common
// names take their usual spelling ("user-agent" becomes "User-Agent"). A name or value that is
// refused changes nothing and gives false.
bool set(HeaderFields &fields, std::string_view name, std::string_view value);

// Sets every field of `over` in `fields`, in order.
void setAll(HeaderFields &fields, const HeaderFields &over);

// What follows "#EXTVLCOPT:": "http-user-agent=…", "http-referrer=…" (or "http-referer=…") and
// "http-origin=…" set a header; VLC's other options are not headers and set nothing.
void readVlcOption(std::string_view option, HeaderFields &fields);

// What follows "#EXTHTTP:": a JSON object whose string members are header fields. Text that is
// not such an object sets nothing; members that are not strings are passed over.
void readJsonObject(std::string_view json, HeaderFields &fields);

// What follows "#KODIPROP:": "inputstream.adaptive.stream_headers=" (or manifest_headers or
// common_headers) followed by the query form below. Other properties set nothing.
void readKodiProperty(std::string_view property, HeaderFields &fields);

// "Name=value&Name=value" with URL-encoded values ("%XX", and "+" for a space). False, and
// nothing set, when the text is not of that form.
bool readQueryForm(std::string_view text, HeaderFields &fields);

// An address line with headers after a "|" ("http://host/a.m3u8|User-Agent=VLC&Referer=…"): sets
// them and gives the address without them. An address whose text after the first "|" is not the
// query form is given back whole.
std::string_view splitAddress(std::string_view address, HeaderFields &fields);

}  // namespace stream_headers
}  // namespace kestrel
