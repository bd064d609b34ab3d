#pragma once

#include <functional>

class QWidget;

namespace kestrel {

// The update check for a screen: when it finds a new version, the dialog below opens over
// `screen`; a service error shows as a toast; nothing when `screen` has gone meanwhile.
// `finished` (tests) runs once the check is over, or at once when none was due.
void offerUpdate(QWidget *screen, std::function<void()> finished = {});

// The new-version dialog over `context`'s navigator: "Download" opens the product page; "Cancel"
// is offered only when `forcedUpdate` is 0. A click outside or Escape closes it either way.
void showWindowsUpdateDialog(QWidget *context, long long forcedUpdate);

}  // namespace kestrel
