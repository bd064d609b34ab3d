/*
 * Checks that on Windows the data root is %APPDATA% and that the company, product and executable
 * names come from the test binary's own version resource.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "store/store_location.h"

namespace kestrel {
namespace {

TEST(WindowsStoreLocation, RoamingAppDataThenTheVersionResourcesNames) {
  const wchar_t *appData = _wgetenv(L"APPDATA");
  ASSERT_NE(appData, nullptr);
  EXPECT_EQ(store_location::systemUserDataRoot(), std::filesystem::path(appData));
  EXPECT_EQ(store_location::preferenceFile(),
            std::filesystem::path(appData) / L"com.tarnwick" / L"kestrel" / L"preferences.json");
  const store_location::FolderNames names = store_location::folderNames();
  EXPECT_EQ(names.company, "com.tarnwick");
  EXPECT_EQ(names.product, "kestrel");
  // The executable name is that of the running test binary, not of the app.
  EXPECT_EQ(names.executable, "platform_tests.exe");
}

}  // namespace
}  // namespace kestrel
