#include "store/preference_store.h"
#include "store/store_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kestrel {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kestrel-store-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    file = dir / "nested" / "preferences.json";
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  fs::path file;
};

TEST_F(PreferenceStoreTest, WritesAreReadBackAtOnceAndPersistAsOneObject) {
  {
    PreferenceStore store(file);
    EXPECT_EQ(store.getString("k"), std::nullopt);
    store.setString("k", "first");
    EXPECT_EQ(store.getString("k"), "first");  // before anything reached the disk
    store.setString("k", "text \"quoted\" 中");
    store.setInt("n", 42);
    store.setInt("gone", 1);
    store.remove("gone");
    EXPECT_EQ(store.getString("k"), "text \"quoted\" 中");
    EXPECT_EQ(store.getInt("n"), 42);
    EXPECT_EQ(store.getInt("k"), std::nullopt);  // a text is not an integer
    EXPECT_EQ(store.getString("n"), std::nullopt);
    EXPECT_FALSE(store.contains("gone"));
    store.flush();
    EXPECT_EQ(readFile(file), R"({"kestrel.k":"text \"quoted\" 中","kestrel.n":42})");
  }
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.getString("k"), "text \"quoted\" 中");
  EXPECT_EQ(reopened.getInt("n"), 42);
}

TEST_F(PreferenceStoreTest, ASharedTextOutlivesTheWritesAfterIt) {
  PreferenceStore store(file);
  store.setString("k", "first");
  store.setInt("n", 1);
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
    for (int i = 0; i < 2000; ++i) {
      store.setInt("counter", i);
      store.setString("text", std::string(static_cast<size_t>(i % 97), 'x'));
    }
    store.remove("text");
  }  // closing writes whatever is still pending
  EXPECT_EQ(readFile(file), R"({"kestrel.counter":1999})");
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

TEST_F(PreferenceStoreTest, ForeignEntriesAreIgnoredAndKept) {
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
  const auto saved = nlohmann::json::parse(readFile(file));
  EXPECT_EQ(
      saved,
      nlohmann::json::parse(
          R"({"other.key":"x","kestrel.t":"changed","kestrel.list":[1,2],"kestrel.f":1.5,"kestrel.i":-7,"plain":{"a":null}})"));
}

TEST_F(PreferenceStoreTest, AFileThatIsNotAnObjectIsMovedAsideNotLost) {
  for (const std::string broken : {"{\"kestrel.t\":\"cut off", "[1,2,3]", "\"text\"", "\xFF\xFE garbage"}) {
    fs::remove_all(dir);
    writeFile(file, broken);
    {
      PreferenceStore store(file);
      EXPECT_FALSE(store.contains("t"));
      store.setInt("fresh", 1);
    }
    std::vector<fs::path> aside;
    for (const auto &entry : fs::directory_iterator(file.parent_path()))
      if (entry.path().filename().string().starts_with("preferences.json.unreadable-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u) << broken;
    EXPECT_EQ(readFile(aside[0]), broken);
    EXPECT_EQ(readFile(file), R"({"kestrel.fresh":1})");
  }
}

TEST_F(PreferenceStoreTest, AWriterKilledMidWriteLeavesAReadableFile) {
  {
    PreferenceStore store(file);
    store.setString("big", std::string(8 << 20, 'a'));
  }
  for (int round = 0; round < 6; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PreferenceStore store(file);
      for (int i = 0;; ++i) {
        store.setString("big", std::string(8 << 20, static_cast<char>('a' + i % 26)));
        store.flush();
      }
    }
    ::usleep(static_cast<useconds_t>(150000 + round * 37000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    PreferenceStore reopened(file);
    const std::optional<std::string> big = reopened.getString("big");
    ASSERT_TRUE(big.has_value()) << "round " << round;
    EXPECT_EQ(big->size(), size_t{8} << 20);
    EXPECT_EQ(big->find_first_not_of(big->front()), std::string::npos);
  }
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

TEST(StoreFile, ReadsMembersOfEveryKind) {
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
  EXPECT_EQ((*members)[2].json, "1.5");
  EXPECT_EQ((*members)[3].json, R"({"k":[1,"]",{}]})");
  EXPECT_EQ((*members)[4].json, "true");
  EXPECT_EQ((*members)[5].integer, 0);
  EXPECT_EQ((*members)[6].kind, Kind::Other);  // too large for an integer entry
  EXPECT_TRUE(store_file::readObject("{}").has_value());
}

TEST(StoreFile, RejectsAnythingButOneObject) {
  for (const char *text : {"", "[]", "{} {}", "{\"a\":1,}", "{\"a\":01}", "{\"a\":\"tab\there\"}", "{\"a\":\"\\x\"}",
                           "{\"a\":\"unterminated}", "{\"a\" 1}", "{a:1}", "{\"a\":[1,]}", "{\"a\":tru}",
                           "{\"a\":\"\xFF\"}", "{\"a\":1"}) {
    EXPECT_FALSE(store_file::readObject(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace kestrel
