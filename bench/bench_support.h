#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

// Pieces shared by the benchmark programs.
namespace kestrel::bench {

double median(std::vector<double> values);

// Parses `playlistText` and stores its groups as the playlist in use, in the preference store of
// the current data folder (point XDG_DATA_HOME at a temporary folder first). Returns the number of
// channels stored.
size_t storePlaylistInUse(std::string playlistText);

// Runs the event loop until `done` holds or `timeoutMs` passes; returns `done()`.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

}  // namespace kestrel::bench
