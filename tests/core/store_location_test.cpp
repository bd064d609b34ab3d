#include "store/store_location.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kestrel {
namespace {

TEST(StoreLocation, FolderNamesAreMadeSafe) {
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
  EXPECT_EQ(store_location::folder("/data", "Co: Ltd.", "", "player.exe"), "/data/Co_ Ltd/player");
}

TEST(StoreLocation, LinuxUsesXdgDataHomeOrLocalShare) {
  const char *savedXdg = std::getenv("XDG_DATA_HOME");
  const std::string saved = savedXdg ? savedXdg : "";
  ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  const std::string home = std::getenv("HOME");

  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(store_location::preferenceFile(), "/tmp/xdg/com.tarnwick/kestrel/preferences.json");
  ::setenv("XDG_DATA_HOME", "relative/path", 1);  // only absolute paths count
  EXPECT_EQ(store_location::userDataRoot(), std::filesystem::path(home) / ".local/share");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(store_location::userDataRoot(), std::filesystem::path(home) / ".local/share");

  if (savedXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace kestrel
