#pragma once

#include <cstdint>

#include "platform/window_manager.h"

class QWidget;

namespace kestrel {

// The window manager for the platform being built: Qt's own top-level window on Linux; on Windows
// the host's top-level window that holds the root's widget.
WindowManager *createPlatformWindowManager(QWidget *root);

// The DPI of a monitor, by its native handle (an HMONITOR on Windows; elsewhere monitors have no
// handle and the primary screen's is given).
unsigned int monitorDpi(intptr_t monitor);

}  // namespace kestrel
