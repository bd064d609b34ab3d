/*
 * Checks the Linux device info: the platform name, the package number, and a main info string made
 * of "Linux/" and the first line of /etc/machine-id, which is compared only when that file can be
 * read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/device_info.h"
#include "tool/device_texts.h"

namespace kestrel {
namespace {

TEST(DeviceTexts, LinuxDeviceReadsTheMachineIdentifier) {
  const auto device = createDeviceInfo();
  EXPECT_EQ(device->platformName(), "Linux");
  EXPECT_EQ(getPackageNumber(*device), "1301");
  std::ifstream in("/etc/machine-id");
  std::string expected;
  if (in && std::getline(in, expected)) {
    EXPECT_EQ(getDeviceMainInfo(*device), "Linux/" + expected);
  }
}

}  // namespace
}  // namespace kestrel
