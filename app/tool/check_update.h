#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;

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

// The new-version dialog over `context`'s navigator: "Download" opens the product page; "Cancel"
// is offered only when `forcedUpdate` is 0. A click outside closes it either way.
void showWindowsUpdateDialog(QWidget *context, long long forcedUpdate);

// A raised dialog button, 130 design units wide, that runs `action` when pressed.
QPushButton *buildButtonCell(const QString &label, std::function<void()> action, QWidget *parent = nullptr);

}  // namespace kestrel
