#pragma once

#include <QString>
#include <functional>

namespace kestrel {

// At most one update check per this many seconds, across both screens that start one.
inline constexpr long long kUpdateCheckIntervalSeconds = 86400;

// What an update check found; the screen that asked shows it.
struct UpdateNews {
  enum class Kind { Nothing, NewVersion, ServiceError };
  Kind kind = Kind::Nothing;
  long long forcedUpdate = 0;  // NewVersion: not 0 when the new version is mandatory
  QString error;               // ServiceError: the service's description, to show as it is
};

// Starts checkWindowsUpdate2 when the last check started more than a day ago, and records the
// time at once, before any answer. `report` runs once: with the news, or with Nothing when no
// check was due.
void checkUpdate(std::function<void(UpdateNews)> report);

// Asks the service whether a newer version exists. A service error other than "Nosession" is
// reported as ServiceError; every other failure, and an answer that is not understood, as Nothing.
void checkWindowsUpdate2(std::function<void(UpdateNews)> report);

}  // namespace kestrel
