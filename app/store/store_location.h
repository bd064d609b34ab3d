#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/user_data_folder.h"

namespace kestrel::store_location {

// A folder name made safe for every file system we ship to: the characters Windows forbids in
// names become "_", trailing white space and then trailing dots go, and it is cut to 255 characters.
std::string folderName(std::string_view name);

// <appData>/<company>/<product>: the product folder stands directly in appData without a company
// name, and the executable's name (without extension) stands in for a missing product name.
std::filesystem::path folder(const std::filesystem::path &appData, std::string_view company, std::string_view product,
                             std::string_view executableName);

// The names that choose the store's folder: on Windows those of the running executable's version
// information and file name, elsewhere the build's own.
using FolderNames = user_data_folder::Names;
FolderNames folderNames();

// The per-user data folder: Windows' roaming application-data folder; elsewhere $XDG_DATA_HOME
// when it is an absolute path, else ~/.local/share.
std::filesystem::path userDataRoot();
// The same folder as the system names it, whatever the override.
std::filesystem::path systemUserDataRoot();

// Puts the data folder somewhere else for the rest of the process (tests), or back with nothing.
void overrideUserDataRoot(std::optional<std::filesystem::path> root);

// Where this build keeps its preference file.
std::filesystem::path preferenceFile();

}  // namespace kestrel::store_location
