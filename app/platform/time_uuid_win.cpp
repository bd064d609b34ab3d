#include <windows.h>
// windows.h first: the system headers below need its types.
#include <rpc.h>

#include "platform/time_uuid.h"

namespace kestrel {

std::array<unsigned char, 16> newTimeUuid() {
  UUID uuid{};
  // RPC_S_UUID_LOCAL_ONLY still gives a usable time-based UUID, only not tied to a network card.
  UuidCreateSequential(&uuid);
  // The text form writes the first three fields as numbers, most significant byte first, whatever
  // order they have in memory.
  std::array<unsigned char, 16> bytes{};
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(uuid.Data1 >> (24 - 8 * i));
  bytes[4] = static_cast<unsigned char>(uuid.Data2 >> 8);
  bytes[5] = static_cast<unsigned char>(uuid.Data2);
  bytes[6] = static_cast<unsigned char>(uuid.Data3 >> 8);
  bytes[7] = static_cast<unsigned char>(uuid.Data3);
  for (int i = 0; i < 8; ++i) bytes[8 + i] = uuid.Data4[i];
  return bytes;
}

}  // namespace kestrel
