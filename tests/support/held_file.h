#pragma once

#include <filesystem>

namespace kestrel::test {

// Holds a file open the way a virus scanner or backup tool does: reading, sharing reads and writes
// but (on Windows) not deletion or renaming.
class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path &path);
  ~HeldFile();
  HeldFile(const HeldFile &) = delete;
  HeldFile &operator=(const HeldFile &) = delete;
  bool isOpen() const;

 private:
  void *m_handle;
};

}  // namespace kestrel::test
