#pragma once

#include <memory>
#include <optional>
#include <string>

namespace kestrel {

// What the operating system tells about the machine and the running version.
class DeviceInfo {
 public:
  virtual ~DeviceInfo() = default;

  // "Windows" or "Linux": the first part of the device texts.
  virtual std::string platformName() const = 0;
  // The machine identifier; empty when the system has none, nothing when it cannot be asked.
  virtual std::optional<std::string> machineId() const = 0;
  // A stable identifier of the device; nothing (or empty) when the system gives none.
  virtual std::optional<std::string> deviceIdentifier() const = 0;
  // The product version text of the running executable, such as "1.30.1+1301".
  virtual std::string productVersion() const = 0;
};

// The implementation for the platform this build runs on.
std::unique_ptr<DeviceInfo> createDeviceInfo();

}  // namespace kestrel
