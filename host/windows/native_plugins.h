#pragma once

#include <array>

#include "engine/kestrel_engine.h"

namespace kestrel::host {

// The native plugins in the order they are registered.
inline constexpr std::array<const char *, 10> kNativePlugins = {
    KESTREL_PLUGIN_FILE_PICKER,      KESTREL_PLUGIN_WEB_VIEW,     KESTREL_PLUGIN_DEVICE_IDENTIFIER,
    KESTREL_PLUGIN_PLAYER_LIBRARIES, KESTREL_PLUGIN_VIDEO_VIEW,   KESTREL_PLUGIN_PERMISSIONS,
    KESTREL_PLUGIN_SCREEN_INFO,      KESTREL_PLUGIN_URL_LAUNCHER, KESTREL_PLUGIN_SYSTEM_VOLUME,
    KESTREL_PLUGIN_WINDOW_MANAGER,
};

// Hands each plugin its registrar; a plugin the engine library does not have is left out.
void registerNativePlugins(KestrelEngineRef engine);

}  // namespace kestrel::host
