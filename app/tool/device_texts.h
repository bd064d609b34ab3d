#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/device_info.h"

namespace kestrel {

// "<platform>/<machine identifier>"; nothing when the machine cannot be asked.
std::optional<std::string> getDeviceMainInfo(const DeviceInfo &device);

// The device main-info text, "/", then the device identifier or, when there is none, a fresh
// version-1 UUID as 32 lowercase hex digits. Nothing when the machine cannot be asked.
std::optional<std::string> getDeviceID(const DeviceInfo &device);

// The build number: the text after the first "+" of the product version, or empty text.
std::string getPackageNumber(const DeviceInfo &device);

// A new version-1 UUID as 32 lowercase hex digits without dashes.
std::string newUuidV1Hex();

// A new version-1 UUID in its standard text form (8-4-4-4-12 lowercase hex digits).
std::string newUuidV1Text();

}  // namespace kestrel
