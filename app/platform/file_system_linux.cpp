#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/file_system.h"

namespace kestrel::file_system {

std::FILE *openFile(const std::filesystem::path &path, const char *mode) { return std::fopen(path.c_str(), mode); }

bool syncToDisk(std::FILE *file) { return ::fsync(::fileno(file)) == 0; }

bool replaceFile(const std::filesystem::path &from, const std::filesystem::path &to, std::error_code &error) {
  // rename() replaces the name even while other programs hold the old file open.
  std::filesystem::rename(from, to, error);
  return !error;
}

void useBinaryStandardStreams() {}  // no text mode on this system

MappedFile::MappedFile(const std::filesystem::path &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    void *map = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map != MAP_FAILED) {
      m_data = map;
      m_size = static_cast<size_t>(info.st_size);
    }
  }
  ::close(fd);
}

MappedFile::~MappedFile() { release(); }

void MappedFile::release() {
  if (m_data) ::munmap(const_cast<void *>(m_data), m_size);
  m_data = nullptr;
  m_size = 0;
}

void adviseLargeBuffer(const void *data, size_t bytes) {
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  constexpr uintptr_t kPage = 4096;
  if (bytes < 256 * 1024) return;
  const auto begin = reinterpret_cast<uintptr_t>(data);
#ifdef MADV_HUGEPAGE
  const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t last = (begin + bytes) & ~(kHuge - 1);
  if (last > first) ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#endif
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
  // Fault the rest in with one call instead of one fault per page; older kernels refuse it and
  // the pages then come one by one as before.
  const uintptr_t pageBegin = (begin + kPage - 1) & ~(kPage - 1);
  const uintptr_t pageEnd = (begin + bytes) & ~(kPage - 1);
  if (pageEnd > pageBegin) ::madvise(reinterpret_cast<void *>(pageBegin), pageEnd - pageBegin, MADV_POPULATE_WRITE);
}

}  // namespace kestrel::file_system
