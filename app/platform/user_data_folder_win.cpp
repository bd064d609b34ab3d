#include "platform/known_folders_win.h"
#include "platform/user_data_folder.h"
#include "platform/version_resource_win.h"

namespace kestrel::user_data_folder {

Names names() {
  // Missing names stay empty: folder() then drops the company level or takes the file name.
  return {version_resource::executableString(L"CompanyName").value_or(std::string()),
          version_resource::executableString(L"ProductName").value_or(std::string()),
          version_resource::executableFileName()};
}

std::filesystem::path systemRoot() {
  // Without a roaming folder (a service account, a broken profile) the store still has to live
  // somewhere the user can write: the current folder, as a last resort.
  return knownFolder(FOLDERID_RoamingAppData).value_or(std::filesystem::path(L"."));
}

}  // namespace kestrel::user_data_folder
