/*
 * Builds the device texts sent to the service and the UUID text forms. getDeviceID extends
 * getDeviceMainInfo and falls back to newUuidV1Hex, and both UUID forms format newTimeUuid's
 * sixteen bytes through hexOf.
 */
#include "tool/device_texts.h"

#include "platform/time_uuid.h"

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
  // An empty identifier counts as none. The UUID is new on every call, so two calls on such a
  // device give different texts.
  if (!id || id->empty()) id = newUuidV1Hex();
  *identity += "/";
  *identity += *id;
  return identity;
}

std::string getPackageNumber(const DeviceInfo &device) {
  const std::string version = device.productVersion();
  const size_t plus = version.find('+');
  // For "1.4.0+57" the plus is at index 5 and the result is "57". Without a plus the result is
  // empty.
  return plus == std::string::npos ? std::string() : version.substr(plus + 1);
}

namespace {

std::string hexOf(const std::array<unsigned char, 16> &bytes, bool dashes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping.
    if (dashes && (i == 4 || i == 6 || i == 8 || i == 10)) out.push_back('-');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0xF]);
  }
  return out;
}

}  // namespace

std::string newUuidV1Hex() { return hexOf(newTimeUuid(), false); }

std::string newUuidV1Text() { return hexOf(newTimeUuid(), true); }

}  // namespace kestrel
