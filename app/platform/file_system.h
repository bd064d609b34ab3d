#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// File operations whose system calls differ between platforms. Paths are std::filesystem paths
// throughout, so names outside the system's narrow code page (a Windows profile folder named
// "José" or "频道") reach the system intact.
namespace kestrel::file_system {

// A path from UTF-8 text, whatever the system's narrow code page is.
inline std::filesystem::path pathFromUtf8(std::string_view text) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t *>(text.data()), text.size()));
}

// A path as UTF-8 text, for messages.
inline std::string utf8Of(const std::filesystem::path &path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// std::fopen for any path; `mode` as for fopen ("rb", "wb").
std::FILE *openFile(const std::filesystem::path &path, const char *mode);

// Pushes what was written to `file` through to the disk.
bool syncToDisk(std::FILE *file);

// Puts `from` in the place of `to` in one step, so that `to` is always either the old or the new
// file. Another program holding `to` open (a virus scanner, a backup tool) can make this fail for
// a while; it is retried for about two seconds before giving up.
bool replaceFile(const std::filesystem::path &from, const std::filesystem::path &to, std::error_code &error);

// A new file beside `file`, named after it with a random part and ".tmp", opened for writing in
// binary. Made with O_EXCL and O_NOFOLLOW (CREATE_NEW on Windows): never an existing file nor a
// link planted under that name, and never the file of another writer, each writer having its own.
// Null when it cannot be made; `created` then holds nothing.
std::FILE *createFileBeside(const std::filesystem::path &file, std::filesystem::path &created);

// Writes `bytes` over the part of the existing regular file `file` that starts at `offset`, in one
// write, and pushes it to the disk. Refused (false, nothing written) when the file is missing, is
// not a regular file or a link, or is not `expectedSize` bytes long: then it is not the file the
// caller wrote last. A write of a few bytes inside the file's first page is never seen half done
// after the process is killed.
bool overwriteInPlace(const std::filesystem::path &file, uint64_t offset, std::string_view bytes,
                      uint64_t expectedSize);

// What reading a file with readRegularFile gave.
enum class ReadResult { Read, NotRegularFile, TooLarge, Failed };

// Reads `path` whole into `bytes` when it is a regular file of at most `maxBytes` bytes. It is
// opened without blocking, so a FIFO or a device is refused without waiting for a writer, and read
// to at most `maxBytes` + 1 bytes whatever size the file system reports.
ReadResult readRegularFile(const std::filesystem::path &path, size_t maxBytes, std::string &bytes);

// Standard input and output pass bytes unchanged (no line-end translation, no end at ^Z).
void useBinaryStandardStreams();

// A regular file's bytes mapped read-only into memory. Empty when the file is empty, is not a
// regular file or cannot be mapped; the caller then reads it another way.
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path &path);
  ~MappedFile();
  MappedFile(const MappedFile &) = delete;
  MappedFile &operator=(const MappedFile &) = delete;

  std::string_view bytes() const { return {static_cast<const char *>(m_data), m_size}; }
  // Gives the memory back early (the caller made its own copy).
  void release();

 private:
  const void *m_data = nullptr;
  size_t m_size = 0;
};

// Asks the system to back a large, freshly reserved buffer with huge pages and to fault it in at
// once; does nothing where the system offers neither.
void adviseLargeBuffer(const void *data, size_t bytes);

}  // namespace kestrel::file_system
