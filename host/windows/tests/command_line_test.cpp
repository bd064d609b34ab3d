/*
 * Checks that entryArguments follows the Windows splitting rules and converts to UTF-8, and checks
 * the paths EngineProject::shipped builds.
 */
#include "command_line.h"

#include <gtest/gtest.h>

#include "engine_project.h"

namespace kestrel::host {
namespace {

// Each case pairs a raw command line with its expected UTF-8 arguments; the program name, quoted
// or bare, never appears among them.
TEST(CommandLine, EntryArgumentsAreTheArgumentsAfterTheProgramNameInUtf8) {
  struct Case {
    const wchar_t *commandLine;
    std::vector<std::string> expected;
  } cases[] = {
      {L"kestrel.exe", {}},
      {L"kestrel.exe \u9891\u9053", {"\xE9\xA2\x91\xE9\x81\x93"}},  // 频道
      {L"\"C:\\Program Files\\Kestrel\\kestrel.exe\" one \"two words\" \"\"", {"one", "two words", ""}},
      {L"kestrel.exe caf\u00E9 \U0001F4FA", {"caf\xC3\xA9", "\xF0\x9F\x93\xBA"}},
      {L"kestrel.exe a\\\\\\\"b c\\\\", {"a\\\"b", "c\\\\"}},  // backslashes before a quote escape it
      {L"kestrel.exe bad\xD800 good", {"", "good"}},           // an unpaired surrogate cannot be converted
  };
  // In the surrogate case the bad argument keeps its slot as an empty string, so "good" stays
  // second rather than moving up.
  for (const Case &c : cases) EXPECT_EQ(entryArguments(c.commandLine), c.expected);
}

TEST(EngineProject, TheShippedProjectLiesInTheDataFolder) {
  // A non-ASCII argument shows the arguments arrive in entryArguments as given, alongside the
  // fixed data-folder paths.
  const EngineProject project = EngineProject::shipped({"\xE9\xA2\x91\xE9\x81\x93"});
  EXPECT_EQ(project.assetFolder, "data\\app_assets");
  EXPECT_EQ(project.icuDataFile, "data\\icudtl.dat");
  EXPECT_EQ(project.modulePath, "data\\app.so");
  EXPECT_EQ(project.entryPoint, "");
  EXPECT_EQ(project.entryArguments, std::vector<std::string>{"\xE9\xA2\x91\xE9\x81\x93"});
}

}  // namespace
}  // namespace kestrel::host
