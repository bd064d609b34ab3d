/*
 * Has libuuid make a time-based UUID and copies its 16 bytes, which uuid_t already keeps in text
 * order.
 */
#include <uuid/uuid.h>

#include <algorithm>

#include "platform/time_uuid.h"

namespace kestrel {

std::array<unsigned char, 16> newTimeUuid() {
  uuid_t uuid;
  uuid_generate_time(uuid);
  std::array<unsigned char, 16> bytes{};
  std::copy(std::begin(uuid), std::end(uuid), bytes.begin());
  return bytes;
}

}  // namespace kestrel
