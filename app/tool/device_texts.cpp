#include "tool/device_texts.h"

#include <uuid/uuid.h>

namespace kestrel {

std::optional<std::string> getDeviceMainInfo(const DeviceInfo &device) {
  const std::optional<std::string> machine = device.machineId();
  if (!machine) return std::nullopt;
  return device.platformName() + "/" + *machine;
}

std::optional<std::string> getDeviceID(const DeviceInfo &device) {
  std::optional<std::string> identity = getDeviceMainInfo(device);
  if (!identity) return std::nullopt;
  std::optional<std::string> id = device.deviceIdentifier();
  if (!id || id->empty()) id = newUuidV1Hex();
  *identity += "/";
  *identity += *id;
  return identity;
}

std::string getPackageNumber(const DeviceInfo &device) {
  const std::string version = device.productVersion();
  const size_t plus = version.find('+');
  return plus == std::string::npos ? std::string() : version.substr(plus + 1);
}

std::string newUuidV1Hex() {
  uuid_t uuid;
  uuid_generate_time(uuid);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(32);
  for (unsigned char byte : uuid) {
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xF]);
  }
  return out;
}

}  // namespace kestrel

namespace kestrel {

std::string newUuidV1Text() {
  uuid_t uuid;
  uuid_generate_time(uuid);
  char text[37];
  uuid_unparse_lower(uuid, text);
  return text;
}

}  // namespace kestrel
