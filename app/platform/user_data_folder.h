#pragma once

#include <filesystem>
#include <string>

// Where the system keeps a user's application data, and the names the app goes by there.
namespace kestrel::user_data_folder {

// On Windows those of the running executable's version information and its file name (a missing
// name stays empty); elsewhere the build's own.
struct Names {
  std::string company;
  std::string product;
  std::string executable;
};
Names names();

// Windows' roaming application-data folder; elsewhere $XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share.
std::filesystem::path systemRoot();

}  // namespace kestrel::user_data_folder
