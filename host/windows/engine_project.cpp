/*
 * Builds the shipped project: three paths joined under the data folder with backslashes, an empty
 * entry point and the given arguments.
 */
#include "engine_project.h"

#include <utility>

namespace kestrel::host {
namespace {
constexpr const char *kDataFolder = "data";
constexpr const char *kAssetFolderName = "app_assets";
}  // namespace

EngineProject EngineProject::shipped(std::vector<std::string> entryArguments) {
  const std::string data = kDataFolder;
  return {data + "\\" + kAssetFolderName, data + "\\icudtl.dat", data + "\\app.so", {}, std::move(entryArguments)};
}

}  // namespace kestrel::host
