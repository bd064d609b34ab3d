#pragma once

#include <windows.h>
// windows.h first: the system headers below need its types.
#include <shlobj.h>

#include <filesystem>
#include <optional>

namespace kestrel {

// A Windows known folder (FOLDERID_RoamingAppData, FOLDERID_Documents...) of the current user;
// nothing when the system cannot name it.
std::optional<std::filesystem::path> knownFolder(const KNOWNFOLDERID &id);

}  // namespace kestrel
