/*
 * Asks the shell for the current user's known folder and returns its path, or nothing when the
 * call fails or yields no path.
 */
#include "platform/known_folders_win.h"

#include <combaseapi.h>

namespace kestrel {

std::optional<std::filesystem::path> knownFolder(const KNOWNFOLDERID &id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path);
  std::optional<std::filesystem::path> folder;
  if (SUCCEEDED(result) && path) folder = std::filesystem::path(path);
  CoTaskMemFree(path);  // owed even when the call fails
  return folder;
}

}  // namespace kestrel
