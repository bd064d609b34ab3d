// The Windows services the app asks directly, on the real system (Wine in CI).
#include <windows.h>
// windows.h first: the system headers below need its types.
#include <shlobj.h>

#include <gtest/gtest.h>

#include <regex>

#include "../support/wine.h"
#include "platform/known_folders_win.h"
#include "platform/system_locale.h"
#include "platform/wake_lock.h"
#include "tool/device_texts.h"

namespace kestrel {
namespace {

// The name must be a language of two or three lowercase letters followed by hyphen-separated
// parts, as in "en-US".
TEST(WindowsSystem, LocaleNameInWindowsForm) {
  const std::optional<std::string> name = systemLocaleName();
  ASSERT_TRUE(name.has_value());
  EXPECT_TRUE(std::regex_match(*name, std::regex("[a-z]{2,3}(-[A-Za-z0-9]+)*"))) << *name;
}

TEST(WindowsSystem, WakeLockHoldsTheDisplayUntilReleased) {
  // SetThreadExecutionState answers with the state it replaces.
  WakeLock::instance().enable();
  // Each probe call also replaces the thread's state with plain ES_CONTINUOUS. The second enable
  // therefore has to set the state again, and the last probe sees what disable left.
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), static_cast<EXECUTION_STATE>(0x80000003));
  WakeLock::instance().enable();
  WakeLock::instance().disable();
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), static_cast<EXECUTION_STATE>(0x80000000));
}

TEST(WindowsSystem, KnownFoldersExist) {
  // Each folder must resolve to a path that is an existing directory.
  for (const KNOWNFOLDERID *id : {&FOLDERID_Documents, &FOLDERID_RoamingAppData}) {
    const std::optional<std::filesystem::path> folder = knownFolder(*id);
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(*folder)) << folder->string();
  }
}

TEST(WindowsSystem, SequentialUuidsAreVersion1) {
  const std::string text = newUuidV1Text();
  // The '1' that opens the third group is the UUID version digit.
  EXPECT_TRUE(std::regex_match(text, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}")))
      << text;
  // Index 19 is the first character of the fourth group, whose high bits hold the variant. The
  // values 8, 9, a and b mark the RFC 4122 variant.
  if (!std::regex_match(text.substr(19, 1), std::regex("[89ab]")) && test::runsUnderWine())
    GTEST_SKIP() << "Wine's UuidCreateSequential does not set the RFC 4122 variant bits (" << text << ")";
  EXPECT_TRUE(std::regex_match(text.substr(19, 1), std::regex("[89ab]"))) << text;
}

}  // namespace
}  // namespace kestrel
