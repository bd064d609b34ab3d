/*
 * Tests the Windows device info against the live system: the machine identifier read from the
 * SQMClient key in HKLM, the version strings of the test executable's own resource, and the
 * firmware UUID. MachineIdScope saves the registry value when it is built and puts it back when it
 * is destroyed, so the test can set and delete it freely and leave the machine as it was.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/device_info.h"
#include "platform/version_resource_win.h"
#include "tool/device_texts.h"

namespace kestrel {
namespace {

constexpr wchar_t kSqmKey[] = L"SOFTWARE\\Microsoft\\SQMClient";

// Sets or removes HKLM's MachineId for one test and puts back what was there.
class MachineIdScope {
 public:
  MachineIdScope() {
    // RegGetValueW takes the buffer size in bytes, not characters, and a failed read leaves m_had
    // false, so the destructor then deletes the value.
    DWORD bytes = sizeof m_saved;
    m_had = RegGetValueW(HKEY_LOCAL_MACHINE, kSqmKey, L"MachineId", RRF_RT_REG_SZ, nullptr, m_saved, &bytes) ==
            ERROR_SUCCESS;
  }
  ~MachineIdScope() {
    if (m_had)
      set(m_saved);
    else
      remove();
  }
  bool set(const wchar_t *value) {
    // The byte count includes the terminating null, as REG_SZ data needs.
    return RegSetKeyValueW(HKEY_LOCAL_MACHINE, kSqmKey, L"MachineId", REG_SZ, value,
                           static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  void remove() { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kSqmKey, L"MachineId"); }

 private:
  wchar_t m_saved[256] = {};
  bool m_had = false;
};

TEST(WindowsDeviceInfo, MachineIdentifierFromTheRegistry) {
  MachineIdScope scope;
  const auto device = createDeviceInfo();
  EXPECT_EQ(device->platformName(), "Windows");

  // The non-ASCII value checks that the registry text keeps its characters when it comes back as a
  // narrow string.
  ASSERT_TRUE(scope.set(L"{5A1B-频道}")) << "HKLM is not writable here";
  EXPECT_EQ(getDeviceMainInfo(*device), "Windows/{5A1B-频道}");

  scope.remove();
  // With no value the identifier is empty and the text keeps its trailing slash, so the device ID
  // then has an empty field between two slashes.
  EXPECT_EQ(getDeviceMainInfo(*device), "Windows/");
  const std::string identity = getDeviceID(*device).value();
  EXPECT_TRUE(identity.starts_with("Windows//")) << identity;
}

TEST(WindowsDeviceInfo, VersionFromTheExecutablesResource) {
  // This program carries the same version information as kestrel.exe.
  EXPECT_EQ(version_resource::executableString(L"ProductVersion"), "1.30.1+1301");
  EXPECT_EQ(version_resource::executableString(L"CompanyName"), "com.tarnwick");
  EXPECT_EQ(version_resource::executableString(L"ProductName"), "kestrel");
  EXPECT_EQ(version_resource::executableString(L"NoSuchString"), std::nullopt);
  // The package number matches the part of ProductVersion after the '+'.
  EXPECT_EQ(getPackageNumber(*createDeviceInfo()), "1301");
}

TEST(WindowsDeviceInfo, DeviceIdentifierIsTheFirmwareUuid) {
  const std::optional<std::string> id = createDeviceInfo()->deviceIdentifier();
  if (!id) GTEST_SKIP() << "the firmware reports no system UUID on this machine";
  EXPECT_TRUE(std::regex_match(*id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"))) << *id;
  // Under Wine the table comes from the build machine's firmware, which Linux shows as a file.
  std::ifstream linuxView("Z:\\sys\\class\\dmi\\id\\product_uuid");
  std::string expected;
  // Compared only when the file is readable, that is, when running under Wine on a Linux host.
  if (linuxView && std::getline(linuxView, expected)) {
    EXPECT_EQ(*id, expected);
  }
}

}  // namespace
}  // namespace kestrel
