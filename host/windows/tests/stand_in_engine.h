#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A stand-in for the UI engine library in plain Win32: its view is a child window painted in one
// colour, and it draws a frame whenever one is requested, shown or not, as a real engine renders.
//
// Knobs, read from the environment when they are needed:
//   KESTREL_STAND_IN_FAIL      "engine" or "view": that part cannot be created
//   KESTREL_STAND_IN_DPI       the DPI reported for every monitor, instead of the system's
//   KESTREL_STAND_IN_CONSUME   a message number that the engine consumes, with kConsumedResult
//   KESTREL_STAND_IN_EARLY     "1": the first frame is drawn while the view is created, before the
//                              host can ask to hear of it
//   KESTREL_STAND_IN_LOG       a file that gets one line per event, for runs of the executable
namespace kestrel::stand_in {

inline constexpr std::intptr_t kConsumedResult = 75;

// What the engines of this process did, in order.
struct Record {
  std::vector<std::string> entryArguments;
  std::vector<std::string> registeredPlugins;
  int fontReloads = 0;
  int framesDrawn = 0;
};

const Record &record();
void resetRecord();

}  // namespace kestrel::stand_in
