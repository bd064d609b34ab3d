#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace kestrel {

// At most one update check per this many seconds, across both screens that start one.
inline constexpr long long kUpdateCheckIntervalSeconds = 86400;

// Starts checkWindowsUpdate2 when the last check started more than a day ago, and records the
// time at once, before any answer. Called by the player screen at each opening and by the
// playlists page when it is home; a dialog, if any, opens over `context`.
// `finished` (tests) runs once the check is over, or at once when none was due.
void checkUpdate(QWidget *context, std::function<void()> finished = {});

// Asks the service whether a newer version exists and, when it does, shows the dialog over
// `context` (unless that screen is gone). A service error other than "Nosession" is shown as a
// toast; every other failure is silent.
void checkWindowsUpdate2(QPointer<QWidget> context, std::function<void()> finished = {});

}  // namespace kestrel
