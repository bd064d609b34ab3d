#include <windows.h>
// windows.h first: the system headers below need its types.
#include <fcntl.h>
#include <io.h>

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
