/*
 * Linux versions of the file_system.h operations, on POSIX descriptors. readRegularFile,
 * overwriteInPlace and MappedFile close their descriptors before returning, MappedFile keeping
 * only the mapping; openFile and createFileBeside hand theirs to a stdio stream the caller closes.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

#include "platform/file_system.h"

namespace kestrel::file_system {

// A path's c_str() here is already the narrow bytes the system takes, so no conversion is needed.
std::FILE *openFile(const std::filesystem::path &path, const char *mode) { return std::fopen(path.c_str(), mode); }

bool syncToDisk(std::FILE *file) { return ::fsync(::fileno(file)) == 0; }

bool replaceFile(const std::filesystem::path &from, const std::filesystem::path &to, std::error_code &error) {
  // rename() replaces the name even while other programs hold the old file open.
  std::filesystem::rename(from, to, error);
  return !error;
}

std::FILE *createFileBeside(const std::filesystem::path &file, std::filesystem::path &created) {
  std::random_device random;
  // Up to 16 random names are tried; only EEXIST moves on to another name, and any other error
  // gives up at once.
  for (int attempt = 0; attempt < 16; ++attempt) {
    char part[16];
    // For "list.json" this gives a name such as "list.json.1f3c0a9b.tmp"; the part is 13
    // characters, so 16 leaves room for the terminator.
    std::snprintf(part, sizeof part, ".%08x.tmp", static_cast<unsigned>(random()));
    std::filesystem::path name = file;
    name += part;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    // If no stream can be made, the descriptor is closed and the new empty file removed, leaving
    // nothing behind.
    if (std::FILE *stream = ::fdopen(fd, "wb")) {
      created = std::move(name);
      return stream;
    }
    ::close(fd);
    ::unlink(name.c_str());
    break;
  }
  created.clear();
  return nullptr;
}

bool overwriteInPlace(const std::filesystem::path &file, uint64_t offset, std::string_view bytes,
                      uint64_t expectedSize) {
  // O_NOFOLLOW makes opening a symbolic link fail; O_NONBLOCK keeps the open of a FIFO from
  // waiting for a reader.
  const int fd = ::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  // With expectedSize 100, an offset of 96 takes at most 4 bytes; 5 would reach past the end, and
  // then nothing is written.
  const bool same = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                    static_cast<uint64_t>(status.st_size) == expectedSize && offset + bytes.size() <= expectedSize;
  const bool written = same && ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                                   static_cast<ssize_t>(bytes.size());
  const bool synced = written && ::fdatasync(fd) == 0;
  // The descriptor is closed whatever happened before, and a failing close also counts as failure.
  return ::close(fd) == 0 && synced;
}

ReadResult readRegularFile(const std::filesystem::path &path, size_t maxBytes, std::string &bytes) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ReadResult::Failed;
  struct stat info {};
  ReadResult result = ::fstat(fd, &info) != 0 ? ReadResult::Failed
                      : S_ISREG(info.st_mode) ? ReadResult::Read
                                              : ReadResult::NotRegularFile;
  char buffer[1 << 16];
  while (result == ReadResult::Read) {
    // One byte beyond the limit tells a file that is too large, whatever its reported size.
    const size_t wanted = std::min(sizeof buffer, maxBytes + 1 - bytes.size());
    const ssize_t n = ::read(fd, buffer, wanted);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = ReadResult::Failed;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > maxBytes) result = ReadResult::TooLarge;
  }
  ::close(fd);
  // So `bytes` holds data only when Read is returned.
  if (result != ReadResult::Read) bytes.clear();
  return result;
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

// m_data is reset, so a second call, such as the destructor's after an early release, does
// nothing.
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
  // Only whole 2 MiB blocks inside the buffer are advised: begin 0x1F0000 with 5 MiB gives first
  // 0x200000 and last 0x600000, 4 MiB in all.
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
