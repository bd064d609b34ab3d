/*
 * Tests that the preference store never destroys a file it cannot read and never leaves a torn
 * file in place, using the fixture's file, dir, writeFile, readFile and othersBeside. One test
 * opens unreadable files and checks that the store works in memory only and reports it. Another
 * kills a writer in the middle of flushing large values. A third runs two writer processes on one
 * file while the parent reads it again and again, with a symlink planted at the temp name. Forked
 * children open their own store, so nothing in memory is shared with the parent.
 */
#include "store/preference_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "../support/preference_store_fixture.h"

namespace kestrel {
namespace {

using namespace kestrel::test;

class UnprivilegedScope {
 public:
  UnprivilegedScope() {
    // Root ignores permission bits, so when running as root the effective uid is switched to
    // kNobody while the saved uid stays 0. That makes the permission cases bite and lets the
    // destructor switch back.
    if (::geteuid() == 0) m_dropped = ::setresuid(static_cast<uid_t>(-1), kNobody, 0) == 0;
  }
  ~UnprivilegedScope() {
    if (m_dropped) {
      // Only the effective uid is changed back to 0; the real and saved uids are left as they are.
      EXPECT_EQ(::setresuid(static_cast<uid_t>(-1), 0, static_cast<uid_t>(-1)), 0);
    }
  }
  static constexpr uid_t kNobody = 65534;

 private:
  bool m_dropped = false;
};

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
         // The parent keeps read and exec but loses write, so nothing in it can be renamed,
         // created or removed.
         fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
       }},
  };
  for (const Case &c : cases) {
    // Each case starts from a fresh saved file. The parent's permissions are widened again because
    // the last case may have left it unwritable.
    fs::remove_all(dir);
    writeFile(file, saved);
    fs::permissions(dir, fs::perms::all);
    fs::permissions(file.parent_path(), fs::perms::all);
    c.arrange();
    ::testing::internal::CaptureStderr();
    {
      UnprivilegedScope unprivileged;
      PreferenceStore store(file);
      // The expected message is checked after the scope ends, so that the store's destructor and
      // flush are inside the capture.
      EXPECT_FALSE(store.persists()) << c.name;
      EXPECT_FALSE(store.contains("t")) << c.name;
      store.setString("t", "new");
      store.setInt("n", 1);
      EXPECT_EQ(store.getString("t"), "new") << c.name;
      store.flush();
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << c.name << ": " << said;
    // Write access is given back before anything is inspected, so that the file can be read and
    // the folder listed.
    fs::permissions(file.parent_path(), fs::perms::owner_all);
    if (fs::is_regular_file(file)) {
      // The "no permission" case left the file unreadable, so reading rights are restored before
      // its contents are compared.
      fs::permissions(file, fs::perms::owner_read);
      EXPECT_EQ(readFile(file), saved) << c.name;
    } else {
      EXPECT_TRUE(fs::is_fifo(file) || fs::exists(file / "inside")) << c.name;
    }
    // No temp file or moved-aside copy may be left next to the store file.
    EXPECT_EQ(othersBeside(file), std::vector<std::string>{}) << c.name << ": nothing written beside it";
  }
}

TEST_F(PreferenceStoreTest, AWriterKilledMidWriteLeavesAReadableFile) {
  {
    PreferenceStore store(file);
    // 8 << 20 is 8388608 characters, so a single flush takes long enough for the kill to land in
    // the middle of it.
    store.setString("big", std::string(8 << 20, 'a'));
  }
  for (int round = 0; round < 6; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PreferenceStore store(file);
      // The child never leaves this loop; SIGKILL is the only way it ends, so it needs no _exit.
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
    // Every character equal to the first proves the value came from a single write, not from two
    // writes mixed together.
    EXPECT_EQ(big->find_first_not_of(big->front()), std::string::npos);
  }
}

// Two processes writing one store (two instances on one profile, or the tool beside the app) each
// write a file of their own: the file put in place is always one whole snapshot, and a link
// planted under the name the writer once used is never followed.
TEST_F(PreferenceStoreTest, TwoWriterProcessesNeverPutAHalfFileInPlace) {
  fs::create_directories(file.parent_path());
  const fs::path victim = dir / "victim";
  writeFile(victim, "untouched");
  // The symlink takes the name of a temp file beside the store. If a writer followed it, the
  // victim's contents would change.
  fs::create_symlink(victim, file.string() + ".tmp");
  std::vector<pid_t> writers;
  for (char letter : {'a', 'b'}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PreferenceStore store(file);
      for (int i = 0; i < 150; ++i) {
        // The sizes grow from 65536 to 65536 + 149 * 977 = 211109 bytes, so consecutive snapshots
        // differ in length.
        store.setString("text", std::string(static_cast<size_t>(64 * 1024 + i * 977), letter));
        store.flush();
      }
      ::_exit(0);
    }
    writers.push_back(child);
  }
  int reads = 0;
  std::vector<std::string> broken;
  auto running = [&] {
    for (pid_t writer : writers)
      if (::waitpid(writer, nullptr, WNOHANG) == 0) return true;
    return false;
  };
  while (running()) {
    // The file is not created until a writer's first flush puts it in place.
    if (!fs::exists(file)) continue;
    const std::string text = readFile(file);
    ++reads;
    if (!nlohmann::json::accept(text)) broken.push_back(text.substr(0, 40));
  }
  // Reaps any writer the polling loop did not get to.
  for (pid_t writer : writers) ::waitpid(writer, nullptr, 0);
  // More than 20 reads ensures the parent really read the file while the writes were going on.
  EXPECT_GT(reads, 20);
  EXPECT_EQ(broken, std::vector<std::string>());
  EXPECT_EQ(readFile(victim), "untouched");
  const std::optional<std::string> text = PreferenceStore(file).getString("text");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->find_first_not_of(text->front()), std::string::npos);
  // Each writer's own temp file must be gone; only the planted link may remain.
  EXPECT_EQ(othersBeside(file), std::vector<std::string>{"preferences.json.tmp"}) << "only the planted link is left";
}

}  // namespace
}  // namespace kestrel
