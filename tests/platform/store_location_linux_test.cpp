/*
 * Checks where the store lives on Linux: below XDG_DATA_HOME when it is an absolute path,
 * otherwise below $HOME/.local/share. The test restores the variable when it ends.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "store/store_location.h"

namespace kestrel {
namespace {

TEST(StoreLocation, LinuxUsesXdgDataHomeOrLocalShare) {
  const char *savedXdg = std::getenv("XDG_DATA_HOME");
  const std::string saved = savedXdg ? savedXdg : "";
  ::setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/root", 1);
  const std::string home = std::getenv("HOME");

  ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
  // With "/tmp/xdg" the file lands in the company and product folders below it.
  EXPECT_EQ(store_location::preferenceFile(), "/tmp/xdg/com.tarnwick/kestrel/preferences.json");
  ::setenv("XDG_DATA_HOME", "relative/path", 1);  // only absolute paths count
  EXPECT_EQ(store_location::userDataRoot(), std::filesystem::path(home) / ".local/share");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(store_location::userDataRoot(), std::filesystem::path(home) / ".local/share");

  if (savedXdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace kestrel
