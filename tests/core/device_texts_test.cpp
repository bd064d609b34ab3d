/*
 * Checks the texts built from a DeviceInfo: the "platform/machine" main info, the device identity
 * that adds an identifier or a fresh version-1 UUID, the package number cut from the product
 * version, and the UUID text itself. FakeDevice exposes each answer as a public field, so a test
 * changes one field and calls the function again to see the text follow.
 */
#include "tool/device_texts.h"

#include <gtest/gtest.h>

#include <regex>

namespace kestrel {
namespace {

// Each override returns its field unchanged. A nullopt machine makes both the main info and the
// identity nullopt, and an empty machine still gives "Windows/".
class FakeDevice : public DeviceInfo {
 public:
  std::optional<std::string> machine = "abc";
  std::optional<std::string> identifier;
  std::string version = "1.30.1+1301";

  std::string platformName() const override { return "Windows"; }
  std::optional<std::string> machineId() const override { return machine; }
  std::optional<std::string> deviceIdentifier() const override { return identifier; }
  std::string productVersion() const override { return version; }
};

TEST(DeviceTexts, MainInfoAndIdentity) {
  FakeDevice device;
  EXPECT_EQ(getDeviceMainInfo(device), "Windows/abc");
  device.identifier = "device-7";
  EXPECT_EQ(getDeviceID(device), "Windows/abc/device-7");

  device.machine = "";
  EXPECT_EQ(getDeviceMainInfo(device), "Windows/");

  device.machine = std::nullopt;  // the machine cannot be asked at all
  EXPECT_EQ(getDeviceMainInfo(device), std::nullopt);
  EXPECT_EQ(getDeviceID(device), std::nullopt);
}

TEST(DeviceTexts, IdentityFallsBackToAFreshVersion1Uuid) {
  FakeDevice device;
  const std::regex form("Windows/abc/[0-9a-f]{32}");
  // An absent and an empty identifier are treated alike. Both fall back to a UUID made anew on
  // each call, so two calls give different identities.
  for (const std::optional<std::string> &identifier : {std::optional<std::string>(), std::optional<std::string>("")}) {
    device.identifier = identifier;
    const std::string first = getDeviceID(device).value();
    const std::string second = getDeviceID(device).value();
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_NE(first, second);
    // "Windows/abc/" is 12 characters, and the dashless UUID's first 12 hex digits are its first
    // two groups. Index 12 + 12 = 24 is therefore the first digit of the third group, where a
    // version-1 UUID keeps its version.
    EXPECT_EQ(first[12 + 12], '1') << "version nibble of a version-1 UUID";
  }
}

TEST(DeviceTexts, PackageNumberIsTheTextAfterTheFirstPlus) {
  FakeDevice device;
  const std::pair<const char *, const char *> cases[] = {
      {"1.30.1+1301", "1301"}, {"1.30.1", ""}, {"1.0+2+3", "2+3"}, {"1.0+", ""}};
  for (const auto &[version, number] : cases) {
    device.version = version;
    EXPECT_EQ(getPackageNumber(device), number) << version;
  }
}

TEST(DeviceTexts, Version1UuidTextForm) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}");
  const std::string first = newUuidV1Text();
  EXPECT_TRUE(std::regex_match(first, form)) << first;
  EXPECT_NE(first, newUuidV1Text());
}

}  // namespace
}  // namespace kestrel
