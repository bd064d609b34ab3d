#include <kestrel/build_settings.h>

#include <fstream>
#include <string>

#include "platform/device_info.h"
#include "tool/utf8.h"

namespace kestrel {
namespace {

std::optional<std::string> firstLineOf(const char *path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  utf8::makeValid(line);
  return std::string(utf8::trim(line));
}

class LinuxDeviceInfo final : public DeviceInfo {
 public:
  std::string platformName() const override { return "Linux"; }

  std::optional<std::string> machineId() const override {
    // systemd's identifier, or the D-Bus copy of it on systems without systemd.
    if (auto id = firstLineOf("/etc/machine-id")) return id;
    if (auto id = firstLineOf("/var/lib/dbus/machine-id")) return id;
    return std::string();
  }

  std::optional<std::string> deviceIdentifier() const override {
    // The firmware's system UUID; readable by root only on most systems.
    return firstLineOf("/sys/class/dmi/id/product_uuid");
  }

  std::string productVersion() const override { return std::string(settings::kVersion); }
};

}  // namespace

std::unique_ptr<DeviceInfo> createDeviceInfo() { return std::make_unique<LinuxDeviceInfo>(); }

}  // namespace kestrel
