/*
 * Keeps a read-only descriptor, stored as an integer inside the pointer member, until destruction;
 * a failed open leaves -1, which isOpen reports as false.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>

#include "held_file.h"

namespace kestrel::test {

HeldFile::HeldFile(const std::filesystem::path &path)
    : m_handle(reinterpret_cast<void *>(static_cast<intptr_t>(::open(path.c_str(), O_RDONLY | O_CLOEXEC)))) {}

HeldFile::~HeldFile() {
  if (isOpen()) ::close(static_cast<int>(reinterpret_cast<intptr_t>(m_handle)));
}

bool HeldFile::isOpen() const { return reinterpret_cast<intptr_t>(m_handle) >= 0; }

}  // namespace kestrel::test
