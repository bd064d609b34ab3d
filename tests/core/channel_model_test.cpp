/*
 * Checks how channel records are read from JSON and written back, and how playback_state keeps
 * them in a PreferenceStore. Channel and ChannelList parse single records;
 * channelListsFromJsonText reads a whole array into the caller's vector, with a fast path for the
 * app's own compact spelling and a general reader for any other, so the same content is fed
 * through both. Optional headers and attributes live in a details member that stays null when a
 * channel has neither. Store tests use a fresh folder per test and read values back through
 * aesDecode, since the store holds them enciphered.
 */
#include "models/channel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "store/playback_state.h"
#include "store/pref_keys.h"
#include "tool/cipher.h"

namespace kestrel {
namespace {

// Parses one channel record and returns only its list of addresses.
std::vector<std::string> urlsOf(const char *json) { return Channel::fromJson(Json::parse(json)).urls; }

TEST(ChannelRecords, UrlsAreSplitAtEveryComma) {
  using Urls = std::vector<std::string>;
  EXPECT_EQ(urlsOf(R"({"name":"a","group":"g","urls":"http://x"})"), Urls{"http://x"});
  EXPECT_EQ(urlsOf(R"({"urls":"http://x,http://y"})"), (Urls{"http://x", "http://y"}));
  // Empty pieces between commas are kept, but an empty string gives no addresses at all, like null
  // or a missing key; an array where a string belongs throws.
  EXPECT_EQ(urlsOf(R"({"urls":"a,,b"})"), (Urls{"a", "", "b"}));
  EXPECT_EQ(urlsOf(R"({"urls":""})"), Urls{});
  EXPECT_EQ(urlsOf(R"({"urls":null})"), Urls{});
  EXPECT_EQ(urlsOf(R"({})"), Urls{});
  EXPECT_THROW(urlsOf(R"({"urls":["a"]})"), Json::exception);
}

TEST(ChannelRecords, GroupsDropChannelsWithoutAddressesButStay) {
  // Channel a has an empty address string and b has none, so only c survives.
  const ChannelList group = ChannelList::fromJson(Json::parse(
      R"({"name":"News","channels":[{"name":"a","group":"News","urls":""},{"name":"b","group":"News"},{"name":"c","group":"News","urls":"u"}]})"));
  EXPECT_EQ(group.name, "News");
  ASSERT_EQ(group.channels.size(), 1u);
  EXPECT_EQ(group.channels[0].name, "c");

  // A group whose every channel is dropped is still returned, with its name.
  const ChannelList emptied = ChannelList::fromJson(Json::parse(R"({"name":"E","channels":[{"urls":""}]})"));
  EXPECT_EQ(emptied.name, "E");
  EXPECT_TRUE(emptied.channels.empty());
  EXPECT_TRUE(ChannelList::fromJson(Json::parse(R"({"channels":null})")).channels.empty());
  // A missing group name reads as an absent optional, not an empty string.
  EXPECT_FALSE(ChannelList::fromJson(Json::parse(R"({"channels":[]})")).name.has_value());
}

TEST(ChannelRecords, TheCompactStoredFormReadsLikeAnyOtherSpelling) {
  // The app's own compact form takes a fast path; spaces or another key order take the general one.
  const std::string compact =
      R"([{"name":"G \"1\"","channels":[{"name":"A\u00e9","group":"G \"1\"","urls":"http://a,,http://b"},)"
      R"({"name":null,"group":null,"urls":""},{"name":"N","group":"G","urls":null}]},{"name":null,"channels":[]}])";
  // Same content as the compact text, with spaces, keys in another order and the second channel
  // missing its group.
  const std::string spaced =
      R"([ {"channels":[{"urls":"http://a,,http://b","name":"A\u00e9","group":"G \"1\""}, {"name":null,"urls":null}],)"
      R"( "name":"G \"1\""}, {"name":null,"channels":[]} ])";
  for (const std::string &text : {compact, spaced}) {
    std::vector<ChannelList> lists;
    channelListsFromJsonText(text, lists);
    ASSERT_EQ(lists.size(), 2u) << text;
    EXPECT_EQ(lists[0].name, "G \"1\"");
    ASSERT_EQ(lists[0].channels.size(), 1u) << "channels without addresses are dropped";
    EXPECT_EQ(lists[0].channels[0].name, "Aé");
    EXPECT_EQ(lists[0].channels[0].urls, (std::vector<std::string>{"http://a", "", "http://b"}));
    EXPECT_FALSE(lists[1].name.has_value());
    EXPECT_TRUE(lists[1].channels.empty());
  }
  std::vector<ChannelList> partial;
  // The second group's channels member is an object, which throws; the vector passed in keeps the
  // first group read before the failure.
  EXPECT_THROW(channelListsFromJsonText(R"([{"name":"A","channels":[]},{"name":"B","channels":{}}])", partial),
               Json::exception);
  EXPECT_EQ(partial.size(), 1u) << "the general reader still keeps what came before the bad element";
}

// Header fields and attributes ride along in optional members that older readers pass over: what
// the parser writes reads back on both paths, and the same text without them reads as before.
TEST(ChannelRecords, HeadersAndAttributesReadBackOnEveryPath) {
  // The headers array runs in step with the addresses: an empty map for the first, the same two
  // fields for the second and third.
  const std::string compact =
      R"([{"name":"G","channels":[{"name":"A","group":"G","urls":"http://a,http://b,c",)"
      R"("headers":[{},{"User-Agent":"UA, 1","Referer":"https://r/"},{"User-Agent":"UA, 1","Referer":"https://r/"}],)"
      R"("attributes":{"tvg-chno":"7","catchup":"append"}},{"name":"B","group":"G","urls":"http://x"}]}])";
  const std::string spaced =
      R"([{"channels":[{"attributes":{"tvg-chno":"7","catchup":"append"},"urls":"http://a,http://b,c","name":"A","group":"G",)"
      R"( "headers":[{},{"User-Agent":"UA, 1","Referer":"https://r/"},{"User-Agent":"UA, 1","Referer":"https://r/"}]},)"
      R"( {"group":"G","name":"B","urls":"http://x"}],"name":"G"}])";
  const HeaderFields named{{"User-Agent", "UA, 1"}, {"Referer", "https://r/"}};
  for (const std::string &text : {compact, spaced}) {
    std::vector<ChannelList> lists;
    channelListsFromJsonText(text, lists);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].channels.size(), 2u);
    const Channel &a = lists[0].channels[0];
    EXPECT_EQ(a.headersOf(0), HeaderFields{});
    EXPECT_EQ(a.headersOf(1), named);
    EXPECT_EQ(a.headersOf(2), named);
    EXPECT_EQ(a.headersOf(3), HeaderFields{}) << "past the last address";
    EXPECT_EQ(a.attribute("tvg-chno"), "7");
    EXPECT_EQ(a.attribute("catchup"), "append");
    EXPECT_EQ(a.attribute("catchup-days"), std::nullopt);
    EXPECT_EQ(lists[0].channels[1].details, nullptr) << "a channel without either carries nothing";
    // The one group is dumped and compared with the compact text stripped of its outer brackets,
    // so writing keeps the key order and the optional members as read.
    EXPECT_EQ(lists[0].toJson().dump(), compact.substr(1, compact.size() - 2)) << "written back as it was";
  }
  // Older readers see the channel as before: its name, group and addresses.
  const auto plain = Json::parse(compact)[0]["channels"][0];
  // Parsed as plain JSON, the address field is still the comma-joined string.
  EXPECT_EQ(plain["urls"], "http://a,http://b,c");
}

// A stored value is outside input too: a field with a line break in it, or members of the wrong
// form, are passed over without costing the channel or its neighbours.
TEST(ChannelRecords, DamagedHeadersAndAttributesArePassedOver) {
  // The first headers map holds a User-Agent with a line break and an Origin, the second element
  // is a number, and tvg-chno is a number where a string belongs.
  const std::string text =
      R"([{"name":"G","channels":[{"name":"A","group":"G","urls":"http://a,http://b",)"
      R"("headers":[{"User-Agent":"x\r\nX-Evil: 1","Origin":"https://o"},7],"attributes":{"tvg-chno":5,"catchup":"c"}},)"
      R"({"name":"B","group":"G","urls":"http://x","headers":"bad","attributes":[]}]}])";
  std::vector<ChannelList> lists;
  channelListsFromJsonText(text, lists);
  ASSERT_EQ(lists.size(), 1u);
  ASSERT_EQ(lists[0].channels.size(), 2u);
  const Channel &a = lists[0].channels[0];
  // Only the damaged field is dropped from its map, and an entry that is not a map reads as no
  // fields.
  EXPECT_EQ(a.headersOf(0), (HeaderFields{{"Origin", "https://o"}}));
  EXPECT_EQ(a.headersOf(1), HeaderFields{});
  EXPECT_EQ(a.attribute("tvg-chno"), std::nullopt);
  EXPECT_EQ(a.attribute("catchup"), "c");
  EXPECT_EQ(lists[0].channels[1].urls, std::vector<std::string>{"http://x"});
  // Headers that are not an array and attributes that are not an object leave channel B with its
  // address and no details.
  EXPECT_EQ(lists[0].channels[1].details, nullptr);
}

TEST(ChannelRecords, WrongTypesThrowAfterKeepingWhatCameBefore) {
  std::vector<ChannelList> lists;
  EXPECT_THROW(channelListsFromJsonText(R"([{"name":"A","channels":[]},{"name":"B","channels":{}}])", lists),
               Json::exception);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].name, "A");

  lists.clear();
  // A number where a group object belongs throws after the first group was appended.
  EXPECT_THROW(channelListsFromJsonText(R"([{"name":"A"},7])", lists), Json::exception);
  EXPECT_EQ(lists.size(), 1u);
  // Empty text and a top-level object instead of an array both throw.
  EXPECT_THROW(channelListsFromJsonText("", lists), Json::exception);
  EXPECT_THROW(channelListsFromJsonText(R"({"name":"A"})", lists), Json::exception);
}

TEST(ChannelRecords, StoredFormsKeepTheirKeyOrder) {
  MyChannelList web{"My TV", "http://x/tv.m3u", "url"};
  MyChannelList nameless{std::nullopt, "/home/me/Documents/m3ufiles/ab.m3u", "file"};
  // Keys come out as name, url, from, and an absent name is written as null.
  EXPECT_EQ(myChannelListsToJsonText({web, nameless}),
            R"([{"name":"My TV","url":"http://x/tv.m3u","from":"url"},)"
            R"({"name":null,"url":"/home/me/Documents/m3ufiles/ab.m3u","from":"file"}])");
  const Channel channel{"Sport", "G", {"http://a", "http://b"}};
  const ChannelList group{"G", {channel}};
  EXPECT_EQ(group.toJson().dump(),
            R"({"name":"G","channels":[{"name":"Sport","group":"G","urls":"http://a,http://b"}]})");
}

TEST(ChannelRecords, SavedPlaylistWithoutFromReadsAsEmptyFrom) {
  std::vector<MyChannelList> lists;
  // A missing or null from reads as an empty string, and a missing or null name or url reads as
  // absent.
  myChannelListsFromJsonText(R"([{"name":"a","url":"u"},{"name":null,"url":null,"from":null},{}])", lists);
  ASSERT_EQ(lists.size(), 3u);
  EXPECT_EQ(lists[0], (MyChannelList{"a", "u", ""}));
  EXPECT_EQ(lists[1], (MyChannelList{std::nullopt, std::nullopt, ""}));
  EXPECT_EQ(lists[2], (MyChannelList{std::nullopt, std::nullopt, ""}));
}

class ChannelStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the run's random seed and the test's name, so each test gets its own
    // folder; leftovers are removed before the store opens.
    m_dir = std::filesystem::temp_directory_path() /
            ("kestrel-channel-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_dir);
    store = std::make_unique<PreferenceStore>(m_dir / "preferences.json");
  }
  void TearDown() override {
    // The store is destroyed before its folder is removed.
    store.reset();
    std::filesystem::remove_all(m_dir);
  }

  std::filesystem::path m_dir;
  std::unique_ptr<PreferenceStore> store;
};

TEST_F(ChannelStoreTest, SavedPlaylistsAreEncipheredAndAnEmptyListRemovesTheKey) {
  const std::string key = "a060448f2994e68e6c35e43edfe5bf7c";  // md5("cachedMyChannelLists")
  // The store key for a name comes from pref_keys::key, checked here against the literal used
  // below.
  ASSERT_EQ(pref_keys::key("cachedMyChannelLists"), key);
  EXPECT_TRUE(playback_state::readMyChannelLists(*store).empty());

  const std::vector<MyChannelList> lists{{"TV", "http://x", "url"}};
  playback_state::writeMyChannelLists(*store, lists);
  // The stored string is enciphered; decoding it gives the compact JSON with keys in order.
  EXPECT_EQ(aesDecode(store->getString(key).value()), R"([{"name":"TV","url":"http://x","from":"url"}])");
  EXPECT_EQ(playback_state::readMyChannelLists(*store), lists);

  // Writing an empty list removes the key rather than storing an empty array.
  playback_state::writeMyChannelLists(*store, {});
  EXPECT_FALSE(store->contains(key));
  EXPECT_TRUE(playback_state::readMyChannelLists(*store).empty());
}

TEST_F(ChannelStoreTest, ApplyingGroupsForgetsThePlayingPosition) {
  const std::string menu = pref_keys::key("cachedPlayingMenuIndex");
  const std::string channel = pref_keys::key("cachedPlayingChannelIndex");
  store->setInt(menu, 4);
  store->setInt(channel, 9);
  const std::string groups = R"([{"name":"G","channels":[{"name":"A","group":"G","urls":"http://a,http://b"}]}])";
  // Storing groups in use also clears both saved playing indices, besides storing the enciphered
  // text.
  playback_state::storeGroupsInUse(*store, groups);
  EXPECT_FALSE(store->contains(menu));
  EXPECT_FALSE(store->contains(channel));
  EXPECT_EQ(aesDecode(store->getString(pref_keys::key("cachedChannelLists")).value()), groups);

  std::vector<ChannelList> read;
  playback_state::readGroupsInUse(*store, read);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].channels[0].urls, (std::vector<std::string>{"http://a", "http://b"}));

  // New channel lists go under their own key, stored as given.
  playback_state::storeNewChannelLists(*store, "[]");
  EXPECT_EQ(aesDecode(store->getString(pref_keys::key("cachedNewChannelLists")).value()), "[]");
}

TEST_F(ChannelStoreTest, UndecipherableGroupsFailToRead) {
  // Text that does not decode and an absent key both throw Json::exception, and the vector stays
  // empty.
  store->setString(pref_keys::key("cachedChannelLists"), "not base64");
  std::vector<ChannelList> read;
  EXPECT_THROW(playback_state::readGroupsInUse(*store, read), Json::exception);
  store->remove(pref_keys::key("cachedChannelLists"));
  EXPECT_THROW(playback_state::readGroupsInUse(*store, read), Json::exception);
  EXPECT_TRUE(read.empty());
}

}  // namespace
}  // namespace kestrel
