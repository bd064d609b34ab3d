/*
 * Opens the existing file for reading, sharing reads and writes but not deletion, so deleting or
 * renaming it fails until destruction; INVALID_HANDLE_VALUE marks failure.
 */
#include <windows.h>

#include "held_file.h"

namespace kestrel::test {

HeldFile::HeldFile(const std::filesystem::path &path)
    : m_handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)) {}

HeldFile::~HeldFile() {
  if (isOpen()) CloseHandle(m_handle);
}

bool HeldFile::isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

}  // namespace kestrel::test
