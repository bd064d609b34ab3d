#include "platform/known_folders_win.h"
#include "platform/version_resource_win.h"
#include "store/store_location.h"

namespace kestrel::store_location {

FolderNames folderNames() {
  // Missing names stay empty: folder() then drops the company level or takes the file name.
  return {version_resource::executableString(L"CompanyName").value_or(std::string()),
          version_resource::executableString(L"ProductName").value_or(std::string()),
          version_resource::executableFileName()};
}

std::filesystem::path systemUserDataRoot() {
  // Without a roaming folder (a service account, a broken profile) the store still has to live
  // somewhere the user can write: the current folder, as a last resort.
  return knownFolder(FOLDERID_RoamingAppData).value_or(std::filesystem::path(L"."));
}

}  // namespace kestrel::store_location
