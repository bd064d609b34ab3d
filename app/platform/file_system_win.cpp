#include <windows.h>
// windows.h first: the system headers below need its types.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <random>
#include <string>

#include "platform/file_system.h"

namespace kestrel::file_system {

std::FILE *openFile(const std::filesystem::path &path, const char *mode) {
  // Modes are plain ASCII; widen them as they are.
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
}

bool syncToDisk(std::FILE *file) { return _commit(_fileno(file)) == 0; }

bool replaceFile(const std::filesystem::path &from, const std::filesystem::path &to, std::error_code &error) {
  // What the fallback below left of an earlier replacement, once its holder has let go.
  std::filesystem::path replaced = to;
  replaced += ".replaced";
  DeleteFileW(replaced.c_str());

  DWORD failure = ERROR_SUCCESS;
  // A program that opened the file without sharing its deletion blocks the rename until it closes
  // the file: wait for it a little, longer each time, about two seconds in all.
  DWORD pause = 10;
  for (DWORD waited = 0;; waited += pause, pause = pause * 2 > 500 ? 500 : pause * 2) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error.clear();
      return true;
    }
    failure = GetLastError();
    const bool held =
        failure == ERROR_ACCESS_DENIED || failure == ERROR_SHARING_VIOLATION || failure == ERROR_LOCK_VIOLATION;
    if (!held || waited >= 2000) break;
    Sleep(pause);
  }
  // ReplaceFileW copes with some holders MoveFileExW cannot: it moves the held file aside under a
  // name of ours, removed here or at the next replacement once the holder lets go.
  if (ReplaceFileW(to.c_str(), from.c_str(), replaced.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
    DeleteFileW(replaced.c_str());
    error.clear();
    return true;
  }
  error.assign(static_cast<int>(failure), std::system_category());
  return false;
}

bool overwriteInPlace(const std::filesystem::path &file, uint64_t offset, std::string_view bytes,
                      uint64_t expectedSize) {
  // Readers may go on reading; nobody else may write meanwhile. A reparse point (a link) is opened
  // as itself, and then refused as not a regular file.
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  LARGE_INTEGER size{};
  bool ok = GetFileInformationByHandle(handle, &info) &&
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
            GetFileSizeEx(handle, &size) && static_cast<uint64_t>(size.QuadPart) == expectedSize &&
            offset + bytes.size() <= expectedSize && bytes.size() <= MAXDWORD;
  if (ok) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD written = 0;
    ok = WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, &at) && written == bytes.size() &&
         FlushFileBuffers(handle);
  }
  return CloseHandle(handle) && ok;
}

std::FILE *createFileBeside(const std::filesystem::path &file, std::filesystem::path &created) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    wchar_t part[16];
    swprintf(part, 16, L".%08x.tmp", static_cast<unsigned>(random()));
    std::filesystem::path name = file;
    name += part;
    // CREATE_NEW fails on any existing name, a link included.
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      break;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(handle);
      DeleteFileW(name.c_str());
      break;
    }
    if (std::FILE *stream = _fdopen(fd, "wb")) {
      created = std::move(name);
      return stream;
    }
    _close(fd);
    DeleteFileW(name.c_str());
    break;
  }
  created.clear();
  return nullptr;
}

ReadResult readRegularFile(const std::filesystem::path &path, size_t maxBytes, std::string &bytes) {
  bytes.clear();
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ReadResult::Failed;
  // Pipes, consoles and devices are not disk files.
  ReadResult result = GetFileType(file) == FILE_TYPE_DISK ? ReadResult::Read : ReadResult::NotRegularFile;
  char buffer[1 << 16];
  while (result == ReadResult::Read) {
    // One byte beyond the limit tells a file that is too large, whatever its reported size.
    const DWORD wanted = static_cast<DWORD>(std::min(sizeof buffer, maxBytes + 1 - bytes.size()));
    DWORD got = 0;
    if (!ReadFile(file, buffer, wanted, &got, nullptr)) result = ReadResult::Failed;
    if (result != ReadResult::Read || got == 0) break;
    bytes.append(buffer, got);
    if (bytes.size() > maxBytes) result = ReadResult::TooLarge;
  }
  CloseHandle(file);
  if (result != ReadResult::Read) bytes.clear();
  return result;
}

void useBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
}

MappedFile::MappedFile(const std::filesystem::path &path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart > 0) {
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping) {
      m_data = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      if (m_data) m_size = static_cast<size_t>(size.QuadPart);
      CloseHandle(mapping);  // the view keeps the mapping alive
    }
  }
  CloseHandle(file);
}

MappedFile::~MappedFile() { release(); }

void MappedFile::release() {
  if (m_data) UnmapViewOfFile(m_data);
  m_data = nullptr;
  m_size = 0;
}

void adviseLargeBuffer(const void *, size_t) {}  // large pages need a privilege users lack

}  // namespace kestrel::file_system
