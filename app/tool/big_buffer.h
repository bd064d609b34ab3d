#pragma once

#include <string>

namespace kestrel {

// Reserves room for a text of `size` bytes. Large buffers ask the kernel for huge pages: on
// playlists of tens of megabytes, faulting in 4 KiB pages one at a time costs more than the work
// done in them.
void reserveBig(std::string &buffer, size_t size);

}  // namespace kestrel
