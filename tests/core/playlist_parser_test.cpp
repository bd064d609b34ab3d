/*
 * Checks parsePlaylist and playlistUserAgent. parsePlaylist turns M3U text, comma-separated list
 * lines, or an enciphered payload after a marker into JSON groups of channels, and also reports
 * group, channel and address counts. Every case table goes through expectCases, which compares
 * both the returned json and the text a sink receives piece by piece, so both output paths must
 * produce the same bytes. The tests cover names and groups, address lines, HTTP header fields and
 * their precedence, channel-number and catch-up attributes, merging and order, enciphered input,
 * and a large reference playlist that is counted and hashed.
 */
#include "playlist/playlist_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "models/channel.h"
#include "tool/cipher.h"
#include "tool/utf8.h"

#include "../support/default_settings.h"

namespace kestrel {
namespace {

// The default group passed to every case table. DefaultGroupComesFromTheCaller passes another one
// directly.
constexpr const char *kDefault = "Undefined Group";

// name labels the case in failure messages. json is the exact expected output compared as a
// string, so field order, escaping and the absence of spaces all matter.
struct Case {
  const char *name;
  std::string text;
  std::string json;
};

// Each text is parsed twice: once for the returned json, and once with a sink lambda that appends
// each piece. The concatenation must equal the same expected JSON, so the streaming path may not
// drop, repeat or reorder pieces.
void expectCases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    EXPECT_EQ(parsePlaylist(c.text, kDefault).json, c.json) << c.name;
    std::string pieces;
    parsePlaylist(c.text, kDefault, [&](std::string_view piece) { pieces += piece; });
    EXPECT_EQ(pieces, c.json) << c.name << " (through a sink)";
  }
}

TEST(PlaylistParser, M3uNamesAndGroups) {
  // Suffixes in parentheses or brackets are cut and the name is trimmed. After a comma only the
  // last piece is kept, so "Hello, World [HD]" gives "World". A name cut to nothing drops its
  // channel, which is why the [VIP], (x) and #3 case gives []. The group attribute is taken raw:
  // an unclosed quote runs to the line end and keeps the "\r".
  expectCases({
      {"empty text", "", "[]"},
      {"suffixes are cut and the name trimmed",
       "#EXTM3U\n#EXTINF:-1 tvg-id=\"b1\" group-title=\"News\",BBC One (1080p) [Geo-blocked]\nhttp://a/1\n",
       R"([{"name":"News","channels":[{"name":"BBC One","group":"News","urls":"http://a/1"}]}])"},
      {"a comma in the name keeps the last piece", "#EXTINF:-1,Hello, World [HD]\nhttp://a\n",
       R"([{"name":"Undefined Group","channels":[{"name":"World","group":"Undefined Group","urls":"http://a"}]}])"},
      {"a leading tag cuts the name to nothing",
       "#EXTINF:-1,[VIP] One\nhttp://a\n#EXTINF:-1,(x) Two\nhttp://b\n#EXTINF:-1,#3 Three\nhttp://c\n", "[]"},
      {"no comma: the name piece is empty before its first #", "#EXTINF:-1 tvg-name=\"x\"\nhttp://a\n", "[]"},
      {"group attribute keeps its spaces; an empty one names an empty group",
       "#EXTINF:-1 group-title=\" Sp ort \",A\nhttp://a\n#EXTINF:-1 group-title=\"\",B\nhttp://b\n",
       R"([{"name":" Sp ort ","channels":[{"name":"A","group":" Sp ort ","urls":"http://a"}]},)"
       R"({"name":"","channels":[{"name":"B","group":"","urls":"http://b"}]}])"},
      {"an unclosed group attribute runs to the end of the line", "#EXTINF:-1 group-title=\"Open,Chan\r\nhttp://a\r\n",
       R"([{"name":"Open,Chan\r","channels":[{"name":"Chan","group":"Open,Chan\r","urls":"http://a"}]}])"},
      {"quotes in names are escaped", "#EXTINF:-1,Say \"Hi\"\nhttp://a\n",
       R"([{"name":"Undefined Group","channels":[{"name":"Say \"Hi\"","group":"Undefined Group","urls":"http://a"}]}])"},
      {"carriage returns parse like line feeds alone", "#EXTM3U\r\n#EXTINF:-1 group-title=\"G\",A\r\n  http://a  \r\n",
       R"([{"name":"G","channels":[{"name":"A","group":"G","urls":"http://a"}]}])"},
      {"#EXTINF anywhere selects M3U rules for the whole text", "Plain,http://x\n#EXTINF:-1,A\nhttp://a",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a"}]}])"},
  });
}

// The address of an entry is the first later line that does not begin with "#"; another #EXTINF
// line or the end of the text leaves the entry without one, and only that entry is passed over.
TEST(PlaylistParser, M3uAddressLines) {
  // An entry without an address is dropped alone and later entries are unaffected. An address line
  // that contains "#EXTINF" later on is both the address of the entry before it and the start of a
  // new entry.
  expectCases({
      {"option lines before the address are skipped",
       "#EXTINF:-1,A\n#EXTVLCOPT:network-caching=1000\n  #EXTGRP:News\nhttp://a\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a"}]}])"},
      {"two #EXTINF lines in a row: the first has no address", "#EXTINF:-1,First\n#EXTINF:-1,Second\nhttp://b\n",
       R"([{"name":"Undefined Group","channels":[{"name":"Second","group":"Undefined Group","urls":"http://b"}]}])"},
      {"an empty or blank address line passes the entry over",
       "#EXTINF:-1,A\n\nhttp://a\n#EXTINF:-1,B\n \t\nhttp://b\n", "[]"},
      {"a last #EXTINF line without a line feed is passed over", "#EXTINF:-1,A\nhttp://a\n#EXTINF:-1,B",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a"}]}])"},
      {"a last #EXTINF line with a line feed is passed over", "#EXTINF:-1,A\nhttp://a\n#EXTINF:-1,B\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a"}]}])"},
      {"only option lines up to the end", "#EXTINF:-1,A\n#EXTVLCOPT:x\n", "[]"},
      {"an address line that holds #EXTINF later is also an entry of its own",
       "#EXTINF:-1,A\nhttp://a/#EXTINF:-1,B\nhttp://b\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a/#EXTINF:-1,B"},)"
       R"({"name":"B","group":"Undefined Group","urls":"http://b"}]}])"},
  });
}

// The HTTP header fields a playlist names for a stream, in each of the forms playlists use, are kept
// with the address they belong to: one object per address in "headers", after "urls".
TEST(PlaylistParser, HeaderFieldsInEachForm) {
  // A user agent with commas and parentheses, showing that option values are not split at commas.
  const std::string ua = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko)";
  auto one = [](const char *headers) {
    return std::string(
               R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a/1.m3u8",)") +
           R"("headers":[)" + headers + "]}]}]";
  };
  const std::string uaJson =
      R"x({"User-Agent":"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko)"})x";
  // #EXTHTTP names are written in their usual case (user-agent becomes User-Agent), and values
  // that are not strings, such as "n":7, are dropped. #KODIPROP headers are URL-decoded with '+'
  // read as a space, and other #KODIPROP lines are ignored. A '|' starts headers only when
  // name=value pairs follow it.
  expectCases({
      {"#EXTVLCOPT user agent, with commas in it",
       "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=" + ua + "\nhttp://a/1.m3u8\n", one(uaJson.c_str())},
      {"#EXTVLCOPT referrer (both spellings) and origin",
       "#EXTINF:-1,A\n#EXTVLCOPT:http-referrer=https://r.example/\n#EXTVLCOPT:http-origin=https://o.example\n"
       "http://a/1.m3u8\n#EXTINF:-1,A\n#EXTVLCOPT:http-referer=https://r2.example/\nhttp://a/2.m3u8\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a/1.m3u8,http://a/2.m3u8",)"
       R"("headers":[{"Referer":"https://r.example/","Origin":"https://o.example"},{"Referer":"https://r2.example/"}]}]}])"},
      {"#EXTHTTP JSON: any field, names in their usual spelling, a quote in a value",
       "#EXTINF:-1,A\n#EXTHTTP:{\"user-agent\":\"UA/1\",\"Cookie\":\"a=1; b=\\\"2\\\"\",\"X-Token\":\"t\",\"n\":7}\n"
       "http://a/1.m3u8\n",
       one(R"({"User-Agent":"UA/1","Cookie":"a=1; b=\"2\"","X-Token":"t"})")},
      {"user-agent attribute on #EXTINF", "#EXTINF:-1 tvg-id=\"a\" user-agent=\"UA/2\",A\nhttp://a/1.m3u8\n",
       one(R"({"User-Agent":"UA/2"})")},
      {"http-user-agent attribute on #EXTINF", "#EXTINF:-1 http-user-agent=\"UA/3\",A\nhttp://a/1.m3u8\n",
       one(R"({"User-Agent":"UA/3"})")},
      {"#KODIPROP stream headers, URL-encoded",
       "#EXTINF:-1,A\n#KODIPROP:inputstream.adaptive.stream_headers=User-Agent=UA%2F4+x&Referer=https%3A%2F%2Fr%2F\n"
       "#KODIPROP:inputstream.adaptive.license_type=com.widevine.alpha\nhttp://a/1.m3u8\n",
       one(R"({"User-Agent":"UA/4 x","Referer":"https://r/"})")},
      {"headers after a | are taken off the address",
       "#EXTINF:-1,A\nhttp://a/1.m3u8|User-Agent=UA%2F5&Referer=https://r/\n",
       one(R"({"User-Agent":"UA/5","Referer":"https://r/"})")},
      {"a | that is not followed by headers stays in the address", "#EXTINF:-1,A\nhttp://a/1.m3u8|x\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a/1.m3u8|x"}]}])"},
      {"headers after a | in a plain list", "A,http://a/1.m3u8|User-Agent=UA%2F6\n", one(R"({"User-Agent":"UA/6"})")},
  });
}

// Which line wins: the nearer to the address, the more particular. The #EXTM3U user agent is the
// playlist's default, an #EXTINF attribute overrides it, option lines override both (a later line
// a former one), and what the address carries after "|" overrides everything. Option lines belong
// to the next entry with an address, and only to it.
TEST(PlaylistParser, HeaderFieldsFollowTheOrderOfPrecedence) {
  // In the second case a/1 to a/4 merge into one channel, so headers holds one object per address
  // in order. Each object shows which source won: Attr over Default, Vlc over Attr, the later
  // #EXTHTTP over the earlier Before, and Pipe over Vlc. A bare #EXTM3U line clears the default,
  // so C gets no headers.
  expectCases({
      {"the #EXTM3U default holds for every entry after it, until the next #EXTM3U line",
       "#EXTM3U url-tvg=\"x\" user-agent=\"Default\"\n#EXTINF:-1,A\nhttp://a\n#EXTINF:-1,B\nhttp://b\n"
       "#EXTM3U\n#EXTINF:-1,C\nhttp://c\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a","headers":[{"User-Agent":"Default"}]},)"
       R"({"name":"B","group":"Undefined Group","urls":"http://b","headers":[{"User-Agent":"Default"}]},)"
       R"({"name":"C","group":"Undefined Group","urls":"http://c"}]}])"},
      {"attribute over default, option line over attribute, later line over earlier, | over all",
       "#EXTM3U user-agent=\"Default\"\n"
       "#EXTINF:-1 user-agent=\"Attr\",A\nhttp://a/1\n"
       "#EXTINF:-1 user-agent=\"Attr\",A\n#EXTVLCOPT:http-user-agent=Vlc\nhttp://a/2\n"
       "#EXTVLCOPT:http-user-agent=Before\n#EXTINF:-1,A\n#EXTHTTP:{\"User-Agent\":\"Later\"}\nhttp://a/3\n"
       "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=Vlc\nhttp://a/4|User-Agent=Pipe\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a/1,http://a/2,http://a/3,http://a/4",)"
       R"("headers":[{"User-Agent":"Attr"},{"User-Agent":"Vlc"},{"User-Agent":"Later"},{"User-Agent":"Pipe"}]}]}])"},
      {"an option line goes to the next entry only; a passed-over entry spends it",
       "#EXTINF:-1,A\n#EXTVLCOPT:http-referrer=https://r/\nhttp://a\n#EXTINF:-1,B\nhttp://b\n"
       "#EXTINF:-1,[x]\n#EXTVLCOPT:http-referrer=https://lost/\nhttp://x\n#EXTINF:-1,C\nhttp://c\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a","headers":[{"Referer":"https://r/"}]},)"
       R"({"name":"B","group":"Undefined Group","urls":"http://b"},{"name":"C","group":"Undefined Group","urls":"http://c"}]}])"},
      {"merged entries keep each address's own headers; an address with commas gets one object per piece",
       "#EXTINF:-1,A\nhttp://a/1\n#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=U\nhttp://a/2,x\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a/1,http://a/2,x",)"
       R"("headers":[{},{"User-Agent":"U"},{"User-Agent":"U"}]}]}])"},
  });
  // playlistUserAgent looks only at the #EXTM3U line, here its http-user-agent attribute. A user
  // agent on an #EXTINF line, or a plain list, gives nullopt.
  EXPECT_EQ(playlistUserAgent("#EXTM3U x-tvg-url=\"g\" http-user-agent=\"Mine/1\"\n#EXTINF:-1,A\nhttp://a\n"),
            "Mine/1");
  EXPECT_EQ(playlistUserAgent("#EXTM3U\n#EXTINF:-1 user-agent=\"Not/1\",A\nhttp://a\n"), std::nullopt);
  EXPECT_EQ(playlistUserAgent("A,http://a\n"), std::nullopt);
}

// A field is one field: a line break anywhere (written, escaped in JSON or URL-encoded) refuses
// that field, and so do names that are not HTTP tokens. The others of the entry stay.
TEST(PlaylistParser, HeaderFieldsThatCouldBecomeTwoAreRefused) {
  // Every case refuses one or two fields but keeps Referer, so all but the last share this output.
  const char *kept =
      R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a","headers":[{"Referer":"https://r/"}]}]}])";
  // Refused are a CR or LF whether written, JSON-escaped or percent-encoded; a name with a space
  // or colon; a value holding a NUL; and a value of a single space. #EXTHTTP text that is not a
  // JSON object, or that fails to parse, adds nothing and does not drop the entry.
  expectCases({
      {"an escaped line break in #EXTHTTP",
       "#EXTINF:-1,A\n#EXTHTTP:{\"User-Agent\":\"x\\r\\nX-Evil: 1\",\"Referer\":\"https://r/\"}\nhttp://a\n", kept},
      {"an encoded line break after |", "#EXTINF:-1,A\nhttp://a|User-Agent=x%0D%0AX-Evil:%201&Referer=https://r/\n",
       kept},
      {"an encoded line break in #KODIPROP",
       "#EXTINF:-1,A\n#KODIPROP:inputstream.adaptive.stream_headers=User-Agent=x%0AX-Evil:1&Referer=https://r/\nhttp://"
       "a\n",
       kept},
      {"a name that is not a token",
       "#EXTINF:-1,A\n#EXTHTTP:{\"X Evil: 1\\r\\nA\":\"b\",\"Referer\":\"https://r/\"}\nhttp://a\n", kept},
      {"a NUL and an empty value",
       "#EXTINF:-1,A\n#EXTHTTP:{\"User-Agent\":\"a\\u0000b\",\"Origin\":\" \",\"Referer\":\"https://r/\"}\nhttp://a\n",
       kept},
      {"JSON that is not an object sets nothing",
       "#EXTINF:-1,A\n#EXTHTTP:[\"User-Agent\",\"x\"]\n#EXTHTTP:{bad\nhttp://a\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a"}]}])"},
  });
}

// Channel numbers and catch-up attributes are kept with the channel under their playlist names;
// the first entry of a merged channel that gives them gives them.
TEST(PlaylistParser, ChannelNumbersAndCatchUpAttributesAreKept) {
  expectCases({
      {"the four attributes in a fixed order, the first of a name, empty ones left out",
       "#EXTINF:-1 catchup-days=\"7\" tvg-chno=\"22.1\" catchup=\"append\" catchup-source=\"?utc={utc}&x=\\\" "
       "tvg-name=\"\" tvg-chno=\"99\",A\n"
       "http://a\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a",)"
       R"("attributes":{"tvg-chno":"22.1","catchup":"append","catchup-source":"?utc={utc}&x=\\","catchup-days":"7"}}]}])"},
      {"a name inside another name is not the attribute; an empty value is none",
       "#EXTINF:-1 xtvg-chno=\"9\" tvg-chno=\"\",A\nhttp://a\n#EXTINF:-1 tvg-chno=\"5\",A\nhttp://b\n"
       "#EXTINF:-1 tvg-chno=\"6\",A\nhttp://c\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://a,http://b,http://c",)"
       R"("attributes":{"tvg-chno":"5"}}]}])"},
  });
}

// The reference playlist of real public lists parses to the very groups, channels and addresses it
// gave before header fields and attributes were read: the digest is that of the earlier output.
TEST(PlaylistParser, TheReferencePlaylistKeepsItsGroups) {
  // KESTREL_CORPUS_DIR is a string literal joined to the file name at compile time. Without the
  // file the test is skipped, not failed.
  std::ifstream file(KESTREL_CORPUS_DIR "/real-all.m3u", std::ios::binary);
  if (!file) GTEST_SKIP() << "no reference playlists at " KESTREL_CORPUS_DIR;
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // makeValid rewrites invalid UTF-8 in the text before it is parsed.
  utf8::makeValid(text);
  const ParsedPlaylist parsed = parsePlaylist(text, kDefault);
  // There are more addresses than channels because merged channels hold several addresses each.
  EXPECT_EQ(parsed.groups, 98u);
  EXPECT_EQ(parsed.channels, 13422u);
  EXPECT_EQ(parsed.addresses, 17387u);
  // Json is parsed here so that keys can be removed before hashing.
  Json groups = Json::parse(parsed.json);
  size_t withHeaders = 0;
  size_t withAttributes = 0;
  // Removing the headers and attributes keys from each channel leaves a digest of groups, names
  // and addresses only. Erasing by key returns 1 when the key was there and 0 otherwise, so the
  // sums count the channels that had each key.
  for (Json &group : groups)
    for (Json &channel : group["channels"]) {
      withHeaders += channel.erase("headers");
      withAttributes += channel.erase("attributes");
    }
  EXPECT_EQ(md5Encode(groups.dump()), "b9232853664b26a9735ab6c7eeb27644");
  EXPECT_EQ(withHeaders, 694u);
  EXPECT_EQ(withAttributes, 1491u);
  // One of them as it stands in the file: a user agent with a comma, from an #EXTVLCOPT line.
  EXPECT_NE(
      parsed.json.find(
          R"x({"name":"A24","group":"Undefined Group","urls":"https://g5.vxral-slo.transport.edge-access.net/a12/ngrp:a24-100056_all/playlist.m3u8?sense=true","headers":[{"User-Agent":"Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, como Gecko) Chrome/112.0.0.0 Mobile Safari/537.36"}]})x"),
      std::string::npos);
}

TEST(PlaylistParser, ListLines) {
  // Two fields give a name and an address, and three put a trimmed group between them. An empty
  // middle field names an empty group. A line is passed over when its address holds a comma, lacks
  // "://" or is missing, and #genre# header lines give no channel. A UTF-8 byte-order mark at the
  // start is dropped.
  expectCases({
      {"two fields go to the default group, three to the named one",
       "One,http://1\nTwo, Sports ,http://2\nThree,,rtmp://3\n",
       R"([{"name":"Undefined Group","channels":[{"name":"One","group":"Undefined Group","urls":"http://1"}]},)"
       R"({"name":"Sports","channels":[{"name":"Two","group":"Sports","urls":"http://2"}]},)"
       R"({"name":"","channels":[{"name":"Three","group":"","urls":"rtmp://3"}]}])"},
      {"group headers, addresses with commas and lines without :// are passed over",
       "News,#genre#\nA,http://a,b\nB,not an address\nC\nD,G,http://d,\n E (720p) ,http://e\r\n",
       R"([{"name":"Undefined Group","channels":[{"name":"E","group":"Undefined Group","urls":"http://e"}]}])"},
      {"a byte-order mark is not part of the first name", "\xEF\xBB\xBFName,http://x",
       R"([{"name":"Undefined Group","channels":[{"name":"Name","group":"Undefined Group","urls":"http://x"}]}])"},
  });
}

TEST(PlaylistParser, MergingAndOrder) {
  // Channels merge only when group and name both match, and their addresses are joined with
  // commas, a repeated address kept twice. Groups follow the order of their first channel, and
  // channels the order of their first appearance. "x (HD)" joins "x" because the suffix is cut
  // before merging.
  expectCases({
      {"same group and name merge; a repeated line repeats its address",
       "A,http://1\nA,http://2\nB,http://3\nB,http://3\n",
       R"([{"name":"Undefined Group","channels":[{"name":"A","group":"Undefined Group","urls":"http://1,http://2"},)"
       R"({"name":"B","group":"Undefined Group","urls":"http://3,http://3"}]}])"},
      {"channels merge by group and name as a pair", "Sport,News-Local,http://1\nLocal-Sport,News,http://2\n",
       R"([{"name":"News-Local","channels":[{"name":"Sport","group":"News-Local","urls":"http://1"}]},)"
       R"({"name":"News","channels":[{"name":"Local-Sport","group":"News","urls":"http://2"}]}])"},
      {"groups in order of their first channel, channels in order of first occurrence",
       "#EXTINF:-1 group-title=\"A\",x\nhttp://x\n#EXTINF:-1 group-title=\"B\",y\nhttp://y\n"
       "#EXTINF:-1 group-title=\"A\",z\nhttp://z\n#EXTINF:-1 group-title=\"A\",x (HD)\nhttp://x2\n",
       R"([{"name":"A","channels":[{"name":"x","group":"A","urls":"http://x,http://x2"},)"
       R"({"name":"z","group":"A","urls":"http://z"}]},{"name":"B","channels":[{"name":"y","group":"B","urls":"http://y"}]}])"},
  });
}

TEST(PlaylistParser, EncipheredPlaylists) {
  KESTREL_REQUIRE_DEFAULT_KEY();
  // printf 'News One,http://a/1\nNews Two,Sport,http://a/2\n' | openssl enc -aes-128-cbc ... -base64 -A
  const std::string list = "HPzeCkTRFTa7/L8GqCAtMlc6yhvVidAlHkmWAZDO6n9oWjLvRnb4Qyub9DA1LCYW";
  const char *listJson =
      R"([{"name":"Undefined Group","channels":[{"name":"News One","group":"Undefined Group","urls":"http://a/1"}]},)"
      R"({"name":"Sport","channels":[{"name":"News Two","group":"Sport","urls":"http://a/2"}]}])";
  // printf '#EXTM3U\n#EXTINF:-1 group-title="G",Chan\nhttp://e/x\n' | openssl enc ...
  const std::string m3u = "Hq0Jfaxgabf17udjM2wF20ieo6EZ9Jv9vGcVPP8frety1QR+ZO0h9IkojUuws0vSD8VrOhqHyQPtbCd2jlDQpA==";
  // Text before the first "#tm3ut#," marker is ignored, and the payload stops at the next marker.
  // The deciphered text is parsed by the usual rules, so M3U works too. A trailing line feed, or a
  // payload that does not decipher, gives [] rather than an error.
  expectCases({
      {"the text before the marker is ignored", "anything here #tm3ut#," + list, listJson},
      {"the payload ends at a second marker", "#tm3ut#," + list + "#tm3ut#,more", listJson},
      {"an enciphered M3U", "#tm3ut#," + m3u,
       R"([{"name":"G","channels":[{"name":"Chan","group":"G","urls":"http://e/x"}]}])"},
      {"a line feed after the payload spoils it", "#tm3ut#," + m3u + "\n", "[]"},
      {"a payload that does not decipher", "#tm3ut#,A,http://plain\n", "[]"},
  });
}

TEST(PlaylistParser, DefaultGroupComesFromTheCaller) {
  // The caller's default name is used as given, both as the group name and in each channel's group
  // field. Merging A leaves two groups, two channels and three addresses.
  const ParsedPlaylist parsed = parsePlaylist("A,http://1\nA,http://2\nB,G,http://3\n", "未分组");
  EXPECT_EQ(parsed.json, R"([{"name":"未分组","channels":[{"name":"A","group":"未分组","urls":"http://1,http://2"}]},)"
                         R"({"name":"G","channels":[{"name":"B","group":"G","urls":"http://3"}]}])");
  EXPECT_EQ(parsed.groups, 2u);
  EXPECT_EQ(parsed.channels, 2u);
  EXPECT_EQ(parsed.addresses, 3u);
}

}  // namespace
}  // namespace kestrel
