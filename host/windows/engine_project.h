#pragma once

#include <string>
#include <vector>

namespace kestrel::host {

// What the engine is started with. Paths are relative to the executable's folder; the engine
// library resolves them.
struct EngineProject {
  std::string assetFolder;
  std::string icuDataFile;
  std::string modulePath;
  std::string entryPoint;  // empty: the module's default entry point
  std::vector<std::string> entryArguments;

  // The project as shipped: the data folder beside the executable.
  static EngineProject shipped(std::vector<std::string> entryArguments);
};

}  // namespace kestrel::host
