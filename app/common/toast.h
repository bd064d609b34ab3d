#pragma once

#include <QString>

namespace kestrel {

// Shows a short message over the window (nothing when no window is up).
void showToast(const QString &message);

}  // namespace kestrel
