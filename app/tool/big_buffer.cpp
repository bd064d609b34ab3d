#include "tool/big_buffer.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace kestrel {

void adviseHugePages([[maybe_unused]] const void *data, [[maybe_unused]] size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  constexpr uintptr_t kPage = 4096;
  if (bytes < 256 * 1024) return;
  const auto begin = reinterpret_cast<uintptr_t>(data);
  const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t last = (begin + bytes) & ~(kHuge - 1);
  if (last > first) ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
  // Fault the rest in with one call instead of one fault per page; older kernels refuse it and
  // the pages then come one by one as before.
  const uintptr_t pageBegin = (begin + kPage - 1) & ~(kPage - 1);
  const uintptr_t pageEnd = (begin + bytes) & ~(kPage - 1);
  if (pageEnd > pageBegin) ::madvise(reinterpret_cast<void *>(pageBegin), pageEnd - pageBegin, MADV_POPULATE_WRITE);
#endif
}

void reserveBig(std::string &buffer, size_t size) {
  buffer.reserve(size);
  adviseHugePages(buffer.data(), buffer.capacity());
}

}  // namespace kestrel
