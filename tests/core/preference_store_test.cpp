#include "store/preference_store.h"
#include "store/store_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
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

// Runs as an ordinary user while it lives, so that file permissions hold when the tests run as root.
class UnprivilegedScope {
 public:
  UnprivilegedScope() {
    if (::geteuid() == 0) m_dropped = ::setresuid(static_cast<uid_t>(-1), kNobody, 0) == 0;
  }
  ~UnprivilegedScope() {
    if (m_dropped) {
      EXPECT_EQ(::setresuid(static_cast<uid_t>(-1), 0, static_cast<uid_t>(-1)), 0);
    }
  }
  static constexpr uid_t kNobody = 65534;

 private:
  bool m_dropped = false;
};

// What is in the folder besides the file itself.
std::vector<std::string> othersBeside(const fs::path &file) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(file.parent_path()))
    if (entry.path() != file) names.push_back(entry.path().filename().string());
  return names;
}

// A store file that exists but cannot be read is never replaced: the store keeps its entries in
// memory for this run and says so.
TEST_F(PreferenceStoreTest, AFileThatCannotBeReadIsNeverReplaced) {
  const std::string saved = R"({"kestrel.t":"saved"})";
  struct Case {
    const char *name;
    std::function<void()> arrange;
  } cases[] = {
      {"no permission", [&] { fs::permissions(file, fs::perms::none); }},
      {"a pipe",
       [&] {
         fs::remove(file);
         ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
       }},
      {"a folder that cannot be moved aside",
       [&] {
         fs::remove(file);
         fs::create_directory(file);
         writeFile(file / "inside", "kept");
         fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
       }},
  };
  for (const Case &c : cases) {
    fs::remove_all(dir);
    writeFile(file, saved);
    fs::permissions(dir, fs::perms::all);
    fs::permissions(file.parent_path(), fs::perms::all);
    c.arrange();
    ::testing::internal::CaptureStderr();
    {
      UnprivilegedScope unprivileged;
      PreferenceStore store(file);
      EXPECT_FALSE(store.persists()) << c.name;
      EXPECT_FALSE(store.contains("t")) << c.name;
      store.setString("t", "new");
      store.setInt("n", 1);
      EXPECT_EQ(store.getString("t"), "new") << c.name;
      store.flush();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << c.name << ": " << said;
    fs::permissions(file.parent_path(), fs::perms::owner_all);
    if (fs::is_regular_file(file)) {
      fs::permissions(file, fs::perms::owner_read);
      EXPECT_EQ(readFile(file), saved) << c.name;
    } else {
      EXPECT_TRUE(fs::is_fifo(file) || fs::exists(file / "inside")) << c.name;
    }
    EXPECT_EQ(othersBeside(file), std::vector<std::string>{}) << c.name << ": nothing written beside it";
  }
}

TEST_F(PreferenceStoreTest, AFolderInPlaceOfTheFileIsMovedAside) {
  fs::create_directories(file);
  writeFile(file / "inside", "kept");
  ::testing::internal::CaptureStderr();
  {
    PreferenceStore store(file);
    EXPECT_TRUE(store.persists());
    store.setInt("fresh", 1);
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("is a folder"), std::string::npos);
  EXPECT_EQ(readFile(file), R"({"kestrel.fresh":1})");
  const std::vector<std::string> others = othersBeside(file);
  ASSERT_EQ(others.size(), 1u);
  EXPECT_TRUE(others[0].starts_with("preferences.json.unreadable-")) << others[0];
  EXPECT_EQ(readFile(file.parent_path() / others[0] / "inside"), "kept");
}

// Members that are not ours are kept as the text they were found as, however deeply nested.
TEST_F(PreferenceStoreTest, DeeplyNestedForeignValuesAreKeptAsFound) {
  const size_t depth = 200000;
  const std::string nested = std::string(depth, '[') + std::string(depth, ']');
  const std::string pretty = "{ \"spaced\" : [ 1 ,  2 ] ,\n\"kestrel.t\":\"mine\"}";
  writeFile(file, R"({"deep":)" + nested + R"(,"kestrel.t":"mine"})");
  {
    PreferenceStore store(file);
    EXPECT_EQ(store.getString("t"), "mine");
    store.setString("t", "changed");
  }
  EXPECT_EQ(readFile(file), R"({"deep":)" + nested + R"(,"kestrel.t":"changed"})");
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.getString("t"), "changed");
  EXPECT_TRUE(reopened.persists());

  writeFile(file, pretty);
  {
    PreferenceStore store(file);
    store.setInt("n", 2);
  }
  EXPECT_EQ(readFile(file), R"({"spaced":[ 1 ,  2 ],"kestrel.n":2,"kestrel.t":"mine"})");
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
