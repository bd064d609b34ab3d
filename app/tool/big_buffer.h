#pragma once

#include <string>

namespace kestrel {

// Reserves room for a text of `size` bytes. Large buffers ask the kernel for huge pages and for
// all their pages at once: on playlists of tens of megabytes, faulting in 4 KiB pages one at a
// time costs more than the work done in them.
void reserveBig(std::string &buffer, size_t size);

// The same advice for any block of memory not yet written to.
void adviseHugePages(const void *data, size_t bytes);

// Reserves a vector's room with the same advice.
template <typename Vector>
void reserveBig(Vector &vector, size_t count) {
  vector.reserve(count);
  adviseHugePages(vector.data(), vector.capacity() * sizeof(*vector.data()));
}

}  // namespace kestrel
