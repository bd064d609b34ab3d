#include "playlist/playlist_parser.h"

#include <gtest/gtest.h>

#include "../support/default_settings.h"

namespace kestrel {
namespace {

constexpr const char *kDefault = "Undefined Group";

struct Case {
  const char *name;
  std::string text;
  const char *json;
};

void expectCases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    EXPECT_EQ(parsePlaylist(c.text, kDefault).json, c.json) << c.name;
    std::string pieces;
    parsePlaylist(c.text, kDefault, [&](std::string_view piece) { pieces += piece; });
    EXPECT_EQ(pieces, c.json) << c.name << " (through a sink)";
  }
}

TEST(PlaylistParser, M3uNamesAndGroups) {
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
  expectCases({
      {"option lines before the address are skipped",
       "#EXTINF:-1,A\n#EXTVLCOPT:http-user-agent=X\n  #EXTVLCOPT:http-referrer=Y\nhttp://a\n",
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

TEST(PlaylistParser, ListLines) {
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
  const ParsedPlaylist parsed = parsePlaylist("A,http://1\nA,http://2\nB,G,http://3\n", "未分组");
  EXPECT_EQ(parsed.json, R"([{"name":"未分组","channels":[{"name":"A","group":"未分组","urls":"http://1,http://2"}]},)"
                         R"({"name":"G","channels":[{"name":"B","group":"G","urls":"http://3"}]}])");
  EXPECT_EQ(parsed.groups, 2u);
  EXPECT_EQ(parsed.channels, 2u);
  EXPECT_EQ(parsed.addresses, 3u);
}

}  // namespace
}  // namespace kestrel
