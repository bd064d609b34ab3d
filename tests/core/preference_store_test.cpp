/*
 * Exercises PreferenceStore against a real file: values set through the store read back at once,
 * reach the file as one JSON object whose own members carry the "kestrel." prefix, and survive
 * reopening. The fixture supplies the path, its folder and helpers that read, write and list the
 * files beside it. Integers are expected padded to a fixed 20-character slot, so a change of
 * integer values alone can be written into the existing file, while any other change replaces the
 * file. Damaged files and folders in the way are moved aside, and members the store does not own
 * are kept as found. The last two tests call store_file::readObject directly.
 */
#include "store/preference_store.h"
#include "store/store_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "../support/held_file.h"
#include "../support/preference_store_fixture.h"
#include "platform/file_system.h"

namespace kestrel {
namespace {

using namespace kestrel::test;

TEST_F(PreferenceStoreTest, WritesAreReadBackAtOnceAndPersistAsOneObject) {
  {
    PreferenceStore store(file);
    EXPECT_EQ(store.getString("k"), std::nullopt);
    store.setString("k", "first");
    EXPECT_EQ(store.getString("k"), "first");  // before anything reached the disk
    store.setString("k", "text \"quoted\" 中");
    store.setInt("n", 42);
    // A key set and removed before any flush must not reach the file, as the expected text after
    // the flush shows.
    store.setInt("gone", 1);
    store.remove("gone");
    EXPECT_EQ(store.getString("k"), "text \"quoted\" 中");
    EXPECT_EQ(store.getInt("n"), 42);
    EXPECT_EQ(store.getInt("k"), std::nullopt);  // a text is not an integer
    EXPECT_EQ(store.getString("n"), std::nullopt);
    EXPECT_FALSE(store.contains("gone"));
    store.flush();
    // The integer comes before the text, and 42 is followed by 18 spaces so the value fills a
    // 20-character slot; the quotes are escaped and the non-ASCII character is written as raw
    // UTF-8.
    EXPECT_EQ(readFile(file), R"({"kestrel.n":42                  ,"kestrel.k":"text \"quoted\" 中"})");
  }
  // Reopening parses the file just written, so the padded integer and the escaped text must both
  // read back unchanged.
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.getString("k"), "text \"quoted\" 中");
  EXPECT_EQ(reopened.getInt("n"), 42);
}

TEST_F(PreferenceStoreTest, ASharedTextOutlivesTheWritesAfterIt) {
  PreferenceStore store(file);
  store.setString("k", "first");
  store.setInt("n", 1);
  // getSharedString hands out the text as a shared pointer, so a later set or remove replaces the
  // store's copy without touching the one the reader holds.
  const std::shared_ptr<const std::string> first = store.getSharedString("k");
  ASSERT_NE(first, nullptr);
  store.setString("k", "second");
  store.remove("k");
  EXPECT_EQ(*first, "first");  // still whole for a reader on another thread
  EXPECT_EQ(store.getSharedString("k"), nullptr);
  EXPECT_EQ(store.getSharedString("n"), nullptr);  // an integer is not a text
  store.setString("k", "third");
  EXPECT_EQ(*store.getSharedString("k"), "third");
}

TEST_F(PreferenceStoreTest, PersistsInCallOrder) {
  {
    PreferenceStore store(file);
    // 2000 rounds of two writes each, with texts of 0 to 96 characters (i % 97), queue many
    // changes; only the last state must reach the file.
    for (int i = 0; i < 2000; ++i) {
      store.setInt("counter", i);
      store.setString("text", std::string(static_cast<size_t>(i % 97), 'x'));
    }
    store.remove("text");
  }  // closing writes whatever is still pending
  // 1999 is the last counter value, padded to 20 characters; the text was removed last, so it is
  // absent.
  EXPECT_EQ(readFile(file), R"({"kestrel.counter":1999                })");
  EXPECT_EQ(othersBeside(file), std::vector<std::string>()) << "no written file is left behind";
}

TEST_F(PreferenceStoreTest, StoppingTheWriterWritesWhatIsPendingAndALaterWriteStartsItAgain) {
  PreferenceStore store(file);
  store.setString("k", "before");
  // stopWriter writes the pending value before it returns, so the file is checked here without a
  // flush.
  store.stopWriter();
  EXPECT_EQ(readFile(file), R"({"kestrel.k":"before"})");
  store.stopWriter();  // nothing running: returns at once
  // A write after the stop must start the writer again, or the flush below would leave "before" on
  // disk.
  store.setString("k", "after");
  store.flush();
  EXPECT_EQ(readFile(file), R"({"kestrel.k":"after"})");
}

TEST_F(PreferenceStoreTest, ForeignEntriesAreIgnoredAndKept) {
  // Foreign here covers keys without the "kestrel." prefix and prefixed keys whose values are
  // neither text nor integer, such as a list or a fraction.
  writeFile(
      file,
      R"({"other.key":"x","kestrel.t":"mine","kestrel.list":[1,2],"kestrel.f":1.5,"kestrel.i":-7,"plain":{"a":null}})");
  PreferenceStore store(file);
  EXPECT_EQ(store.getString("t"), "mine");
  EXPECT_EQ(store.getInt("i"), -7);
  EXPECT_FALSE(store.contains("list"));
  EXPECT_FALSE(store.contains("f"));
  EXPECT_FALSE(store.contains("other.key"));
  EXPECT_FALSE(store.contains("plain"));
  store.setString("t", "changed");
  store.flush();
  // Compared as parsed JSON, so only members and values count, not their order or spacing.
  const auto saved = nlohmann::json::parse(readFile(file));
  EXPECT_EQ(
      saved,
      nlohmann::json::parse(
          R"({"other.key":"x","kestrel.t":"changed","kestrel.list":[1,2],"kestrel.f":1.5,"kestrel.i":-7,"plain":{"a":null}})"));
}

TEST_F(PreferenceStoreTest, AFileThatIsNotAnObjectIsMovedAsideNotLost) {
  // Four damaged inputs: an object cut off inside a string, an array, a lone string, and bytes
  // that are not UTF-8; each run starts from an empty folder.
  for (const std::string broken : {"{\"kestrel.t\":\"cut off", "[1,2,3]", "\"text\"", "\xFF\xFE garbage"}) {
    fs::remove_all(dir);
    writeFile(file, broken);
    {
      PreferenceStore store(file);
      EXPECT_FALSE(store.contains("t"));
      store.setInt("fresh", 1);
    }
    // The damaged file must be renamed, not deleted: exactly one name with the "unreadable-"
    // prefix holds its bytes unchanged.
    std::vector<fs::path> aside;
    for (const auto &entry : fs::directory_iterator(file.parent_path()))
      if (entry.path().filename().string().starts_with("preferences.json.unreadable-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u) << broken;
    EXPECT_EQ(readFile(aside[0]), broken);
    // The new file holds only what this store set; nothing of the damaged file is merged in.
    EXPECT_EQ(readFile(file), R"({"kestrel.fresh":1                   })");
  }
}

// Runs as an ordinary user while it lives, so that file permissions hold when the tests run as root.
TEST_F(PreferenceStoreTest, AFolderInPlaceOfTheFileIsMovedAside) {
  // A folder with a file inside sits where the store's file should be.
  fs::create_directories(file);
  writeFile(file / "inside", "kept");
  ::testing::internal::CaptureStderr();
  {
    PreferenceStore store(file);
    // With the folder in the way, persists() still reports true, and the store reports "is a
    // folder" on standard error.
    EXPECT_TRUE(store.persists());
    store.setInt("fresh", 1);
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("is a folder"), std::string::npos);
  EXPECT_EQ(readFile(file), R"({"kestrel.fresh":1                   })");
  const std::vector<std::string> others = othersBeside(file);
  ASSERT_EQ(others.size(), 1u);
  EXPECT_TRUE(others[0].starts_with("preferences.json.unreadable-")) << others[0];
  // The folder is renamed whole, its contents intact.
  EXPECT_EQ(readFile(file.parent_path() / others[0] / "inside"), "kept");
}

// Members that are not ours are kept as the text they were found as, however deeply nested.
TEST_F(PreferenceStoreTest, DeeplyNestedForeignValuesAreKeptAsFound) {
  // 200000 opening brackets and 200000 closing ones form a 400000-byte foreign value that must
  // come back byte for byte.
  const size_t depth = 200000;
  const std::string nested = std::string(depth, '[') + std::string(depth, ']');
  const std::string pretty = "{ \"spaced\" : [ 1 ,  2 ] ,\n\"kestrel.t\":\"mine\"}";
  writeFile(file, R"({"deep":)" + nested + R"(,"kestrel.t":"mine"})");
  {
    PreferenceStore store(file);
    EXPECT_EQ(store.getString("t"), "mine");
    store.setString("t", "changed");
  }
  // Only the store's own member changes; the foreign value is written out exactly as it was read.
  EXPECT_EQ(readFile(file), R"({"deep":)" + nested + R"(,"kestrel.t":"changed"})");
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.getString("t"), "changed");
  EXPECT_TRUE(reopened.persists());

  // A file with spacing both inside a foreign value and between members.
  writeFile(file, pretty);
  {
    PreferenceStore store(file);
    store.setInt("n", 2);
  }
  // The foreign member keeps its inner spacing "[ 1 ,  2 ]", but the spacing around keys and
  // between members is not kept, and the new integer goes first.
  EXPECT_EQ(readFile(file), R"({"kestrel.n":2                   ,"spaced":[ 1 ,  2 ],"kestrel.t":"mine"})");
}

// A channel change saves two integers beside megabytes of playlists: only those bytes are written,
// into the file itself, while any other change replaces the file. A second name (a hard link) of
// the file shows which: it sees a write in place, and keeps the old text when the file is replaced.
TEST_F(PreferenceStoreTest, IntegerChangesOverwriteTheFileInPlaceAndOtherChangesReplaceIt) {
  // A second directory entry for the same file: it shares the file's contents until the store
  // replaces the file with a new one.
  const fs::path link = file.parent_path() / "second-name.json";
  // 1 MiB (1 << 20 bytes) of text, carried into every expected file through tail.
  const std::string big(1 << 20, 'p');
  const std::string tail = R"(,"kestrel.t":")" + big + R"("})";
  struct Case {
    const char *name;
    std::function<void(PreferenceStore &)> change;
    bool inPlace;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"both integers change",
       [](PreferenceStore &s) {
         s.setInt("menu", 12);
         // INT64_MIN is written as an expression because 9223372036854775808 does not fit a long
         // long literal; its 20 characters fill the slot exactly, so no padding follows.
         s.setInt("channel", -9223372036854775807LL - 1);
       },
       true, R"({"kestrel.channel":-9223372036854775808,"kestrel.menu":12                  )" + tail},
      {"the same values again",
       [](PreferenceStore &s) {
         // Setting the values already stored leaves the file as it was, and the link with it.
         s.setInt("menu", 1);
         s.setInt("channel", 0);
       },
       true, R"({"kestrel.channel":0                   ,"kestrel.menu":1                   )" + tail},
      {"an integer is removed", [](PreferenceStore &s) { s.remove("menu"); }, false,
       R"({"kestrel.channel":0                   )" + tail},
      {"an integer is added", [](PreferenceStore &s) { s.setInt("check", 7); }, false,
       R"({"kestrel.channel":0                   ,"kestrel.check":7                   ,"kestrel.menu":1                   )" +
           tail},
      {"a text changes", [](PreferenceStore &s) { s.setString("t", "short"); }, false,
       R"({"kestrel.channel":0                   ,"kestrel.menu":1                   ,"kestrel.t":"short"})"},
      {"a text becomes an integer", [](PreferenceStore &s) { s.setInt("t", 3); }, false,
       R"({"kestrel.channel":0                   ,"kestrel.menu":1                   ,"kestrel.t":3                   })"},
  };
  // Each case starts from an empty folder with a text and two integers already flushed, so the
  // store has written the file itself.
  for (const Case &c : cases) {
    fs::remove_all(dir);
    PreferenceStore store(file);
    store.setString("t", big);
    store.setInt("menu", 1);
    store.setInt("channel", 0);
    store.flush();
    // The link is made only after the first flush, so it names the file the store wrote.
    fs::create_hard_link(file, link);
    const std::string before = readFile(file);
    c.change(store);
    store.flush();
    EXPECT_EQ(readFile(file), c.expected) << c.name;
    // Written in place, the link sees the new bytes; replaced, it keeps the old file's text, 1 MiB
    // original included.
    EXPECT_EQ(readFile(link), c.inPlace ? c.expected : before) << c.name;
    // Nothing but the link is left beside the file, so no temporary or moved-aside file survives.
    EXPECT_EQ(othersBeside(file), std::vector<std::string>{"second-name.json"}) << c.name;
  }
}

// The integers are overwritten in place only in the file the store wrote itself.
TEST_F(PreferenceStoreTest, AFileNotWrittenByThisStoreIsReplacedWholeOnAnIntegerChange) {
  struct Case {
    const char *name;
    std::function<void()> meanwhile;  // after the store opened or wrote the file
  };
  const std::vector<Case> cases = {
      {"read, never written", [] {}},
      {"replaced by another program", [this] { writeFile(file, R"({"kestrel.n":5,"kestrel.t":"theirs"})"); }},
      {"removed", [this] { fs::remove(file); }},
  };
  for (const Case &c : cases) {
    fs::remove_all(dir);
    writeFile(file, R"({"kestrel.t":"mine","kestrel.n":1})");
    PreferenceStore store(file);
    // Except in the first case, the store writes the file once, so meanwhile acts on a file the
    // store itself wrote.
    if (std::string(c.name) != "read, never written") {
      store.setInt("n", 2);
      store.flush();
    }
    c.meanwhile();
    store.setInt("n", 3);
    store.flush();
    // In every case the file ends up holding the store's own values: after the other program's
    // write, t is still "mine" and its n of 5 is gone, with the integer padded to 20 characters.
    EXPECT_EQ(readFile(file), R"({"kestrel.n":3                   ,"kestrel.t":"mine"})") << c.name;
    PreferenceStore reopened(file);
    EXPECT_EQ(reopened.getInt("n"), 3) << c.name;
  }
}

// Windows profile folders are named in the user's own script; the narrow code page cannot spell
// most of them.
TEST_F(PreferenceStoreTest, FoldersNamedInAnyScriptHoldTheStore) {
  // Latin, Chinese and Cyrillic folder names, converted from UTF-8 by pathFromUtf8; the test never
  // creates these folders itself.
  for (const char *name : {"José", "频道", "Жук"}) {
    const fs::path inside = dir / file_system::pathFromUtf8(name) / "preferences.json";
    {
      PreferenceStore store(inside);
      store.setString("t", name);
      store.flush();
    }
    // The file is looked for through the filesystem itself, not only through the store.
    ASSERT_TRUE(fs::exists(inside)) << name;
    PreferenceStore reopened(inside);
    EXPECT_EQ(reopened.getString("t"), name) << name;
  }
}

// A virus scanner or backup tool may hold the file open (on Windows without sharing its deletion,
// which blocks the replacement) for a moment or for longer: the newest state lands once it lets go.
TEST_F(PreferenceStoreTest, AFileHeldOpenElsewhereIsReplacedOnceReleased) {
  // One short hold and one of 3.5 seconds, each with a fresh folder and a file holding "old".
  for (const auto hold : {std::chrono::milliseconds(300), std::chrono::milliseconds(3500)}) {
    fs::remove_all(dir);
    writeFile(file, R"({"kestrel.t":"old"})");
    PreferenceStore store(file);
    {
      // The file stays held open until this block ends, while the store is asked to write "new".
      const HeldFile holder(file);
      ASSERT_TRUE(holder.isOpen());
      store.setString("t", "new");
      std::this_thread::sleep_for(hold);
    }
    store.flush();
    // The test lets the write land after flush returns, waiting up to 20 seconds and checking
    // every 50 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (readFile(file) != R"({"kestrel.t":"new"})" && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readFile(file), R"({"kestrel.t":"new"})") << hold.count() << " ms";
    // Whatever had to be moved aside meanwhile is gone by the next write.
    store.setString("t", "newer");
    store.flush();
    EXPECT_EQ(readFile(file), R"({"kestrel.t":"newer"})") << hold.count() << " ms";
    // No moved-aside or temporary file remains after the second write.
    EXPECT_EQ(othersBeside(file), std::vector<std::string>{}) << hold.count() << " ms";
  }
}
}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

TEST(StoreFile, ReadsMembersOfEveryKind) {
  // Seven members, one of each kind the parser tells apart, with spacing around keys, colons and
  // commas and a trailing newline.
  const auto members = store_file::readObject(
      " {\"a\":\"x\\\"y\\\\z\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\\udc00\", \"n\" : -12 ,\"f\":1.5,"
      "\"o\":{\"k\":[1,\"]\",{}]},\"t\":true,\"z\":0,\"big\":123456789012345678901}\n");
  ASSERT_TRUE(members.has_value());
  ASSERT_EQ(members->size(), 7u);
  using Kind = store_file::Member::Kind;
  EXPECT_EQ((*members)[0].kind, Kind::Text);
  EXPECT_EQ((*members)[0].text, "x\"y\\z/\b\f\n\r\té\xF0\x9F\x98\x80\xEF\xBF\xBD");
  EXPECT_EQ((*members)[1].kind, Kind::Integer);
  EXPECT_EQ((*members)[1].integer, -12);
  // Members that are neither text nor integer keep their source text in json, nested brackets and
  // a "]" inside a string included.
  EXPECT_EQ((*members)[2].json, "1.5");
  EXPECT_EQ((*members)[3].json, R"({"k":[1,"]",{}]})");
  EXPECT_EQ((*members)[4].json, "true");
  EXPECT_EQ((*members)[5].integer, 0);
  EXPECT_EQ((*members)[6].kind, Kind::Other);  // too large for an integer entry
  // An empty object is a valid file with no members.
  EXPECT_TRUE(store_file::readObject("{}").has_value());
}

TEST(StoreFile, RejectsAnythingButOneObject) {
  // Each input breaks one rule: nothing at all, an array, two objects, trailing commas, a leading
  // zero, a raw tab in a string, an unknown escape, an unclosed string or object, a missing colon,
  // an unquoted key, a misspelt literal, and a byte that is not UTF-8.
  for (const char *text : {"", "[]", "{} {}", "{\"a\":1,}", "{\"a\":01}", "{\"a\":\"tab\there\"}", "{\"a\":\"\\x\"}",
                           "{\"a\":\"unterminated}", "{\"a\" 1}", "{a:1}", "{\"a\":[1,]}", "{\"a\":tru}",
                           "{\"a\":\"\xFF\"}", "{\"a\":1"}) {
    EXPECT_FALSE(store_file::readObject(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace kestrel
