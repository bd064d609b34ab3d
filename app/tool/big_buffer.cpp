/*
 * Passes memory advice on to the platform layer. reserveBig reserves first, then advises the whole
 * capacity actually obtained.
 */
#include "tool/big_buffer.h"

#include "platform/file_system.h"

namespace kestrel {

void adviseHugePages(const void *data, size_t bytes) { file_system::adviseLargeBuffer(data, bytes); }

void reserveBig(std::string &buffer, size_t size) {
  buffer.reserve(size);
  adviseHugePages(buffer.data(), buffer.capacity());
}

}  // namespace kestrel
