/*
 * Checks how store_location turns company and product names into a folder path under the user data
 * root, and how that root can be overridden.
 */
#include "store/store_location.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(StoreLocation, FolderNamesAreMadeSafe) {
  // Forbidden characters become underscores, and 300-character inputs are cut to 255 characters,
  // so a name starting with a three-byte character keeps 255 characters but 257 bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"com.tarnwick", "com.tarnwick"},
      {"a<b>c:d\"e/f\\g|h?i*j", "a_b_c_d_e_f_g_h_i_j"},
      {"name. . \t", "name. "},  // trailing white space first, then trailing dots
      {"kestrel...", "kestrel"},
      {std::string(300, 'x'), std::string(255, 'x')},
      {std::string(300, 'x').replace(0, 3, "频"), "频" + std::string(254, 'x')},  // characters, not bytes
  };
  for (const auto &[in, out] : cases) EXPECT_EQ(store_location::folderName(in), out) << in;
}

TEST(StoreLocation, CompanyThenProductWithFallbacks) {
  EXPECT_EQ(store_location::folder("/data", "com.tarnwick", "kestrel", "kestrel.exe"), "/data/com.tarnwick/kestrel");
  EXPECT_EQ(store_location::folder("/data", "", "kestrel", "kestrel.exe"), "/data/kestrel");
  // An empty product falls back to the executable's name without its extension, and "Co: Ltd."
  // loses its colon to an underscore and its trailing dot.
  EXPECT_EQ(store_location::folder("/data", "Co: Ltd.", "", "player.exe"), "/data/Co_ Ltd/player");
}

TEST(StoreLocation, TheDataRootCanBeOverridden) {
  store_location::overrideUserDataRoot(std::filesystem::path("/elsewhere"));
  EXPECT_EQ(store_location::userDataRoot(), std::filesystem::path("/elsewhere"));
  EXPECT_EQ(store_location::preferenceFile(),
            std::filesystem::path("/elsewhere/com.tarnwick/kestrel/preferences.json"));
  // Passing nullopt removes the override, so later tests see the system root again.
  store_location::overrideUserDataRoot(std::nullopt);
  EXPECT_EQ(store_location::userDataRoot(), store_location::systemUserDataRoot());
}

}  // namespace
}  // namespace kestrel
