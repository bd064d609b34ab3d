#include <windows.h>

#include <kestrel/build_settings.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/device_info.h"
#include "platform/version_resource_win.h"
#include "platform/windows_text.h"

namespace kestrel {
namespace {

// The firmware's system UUID from the SMBIOS system information (structure type 1), in the same
// text form Linux gives for it; nothing when the firmware has none.
std::optional<std::string> firmwareSystemUuid() {
  constexpr DWORD kRawSmbios = 0x52534D42;  // 'RSMB'
  const UINT size = GetSystemFirmwareTable(kRawSmbios, 0, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> raw(size);
  if (GetSystemFirmwareTable(kRawSmbios, 0, raw.data(), size) != size) return std::nullopt;
  constexpr size_t kHeader = 8;  // calling method, major, minor, revision, table length
  if (raw.size() < kHeader) return std::nullopt;
  const unsigned char *table = raw.data() + kHeader;
  const size_t tableSize = raw.size() - kHeader;
  for (size_t at = 0; at + 4 <= tableSize;) {
    const unsigned char type = table[at];
    const size_t length = table[at + 1];
    if (length < 4 || at + length > tableSize) return std::nullopt;
    if (type == 1 && length >= 8 + 16) {
      const unsigned char *u = table + at + 8;
      bool allZero = true, allOnes = true;
      for (int i = 0; i < 16; ++i) {
        allZero = allZero && u[i] == 0;
        allOnes = allOnes && u[i] == 0xFF;
      }
      if (allZero || allOnes) return std::nullopt;  // "not set" and "not present"
      // The first three fields are stored least significant byte first.
      char text[37];
      std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", u[3],
                    u[2], u[1], u[0], u[5], u[4], u[7], u[6], u[8], u[9], u[10], u[11], u[12], u[13], u[14], u[15]);
      return std::string(text);
    }
    if (type == 127) break;  // end of table
    // The strings follow the formatted part and end with two zero bytes.
    size_t next = at + length;
    while (next + 1 < tableSize && (table[next] != 0 || table[next + 1] != 0)) ++next;
    at = next + 2;
  }
  return std::nullopt;
}

class WindowsDeviceInfo final : public DeviceInfo {
 public:
  std::string platformName() const override { return "Windows"; }

  std::optional<std::string> machineId() const override {
    DWORD bytes = 0;
    const LSTATUS sized = RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\SQMClient", L"MachineId",
                                       RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
    if (sized == ERROR_FILE_NOT_FOUND) return std::string();  // no key or no value: empty identifier
    if (sized != ERROR_SUCCESS) return std::nullopt;
    std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    const LSTATUS read = RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\SQMClient", L"MachineId",
                                      RRF_RT_REG_SZ, nullptr, value.data(), &bytes);
    if (read == ERROR_FILE_NOT_FOUND) return std::string();
    if (read != ERROR_SUCCESS) return std::nullopt;
    value.resize(wcsnlen(value.c_str(), value.size()));
    return windows_text::toUtf8(value);
  }

  std::optional<std::string> deviceIdentifier() const override { return firmwareSystemUuid(); }

  std::string productVersion() const override {
    // The running executable's own version information; a program without one (a test, a tool)
    // reports the version it was built as.
    return version_resource::executableString(L"ProductVersion").value_or(std::string(settings::kVersion));
  }
};

}  // namespace

std::unique_ptr<DeviceInfo> createDeviceInfo() { return std::make_unique<WindowsDeviceInfo>(); }

}  // namespace kestrel
