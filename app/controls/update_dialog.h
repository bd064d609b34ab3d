#pragma once

class QWidget;

namespace kestrel {

// The new-version dialog over `context`'s navigator: "Download" opens the product page; "Cancel"
// is offered only when `forcedUpdate` is 0. A click outside or Escape closes it either way.
void showWindowsUpdateDialog(QWidget *context, long long forcedUpdate);

}  // namespace kestrel
