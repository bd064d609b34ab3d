/* The UI engine library as the host sees it: a plain C interface, so that the host does not depend
 * on the toolkit that draws the application. The app module implements it with Qt; the Windows
 * host's tests use a stand-in written in plain Win32.
 *
 * All calls are made on the thread that created the engine, which must run a message loop. */
#pragma once

#include <stdbool.h>
#include <stdint.h>

#if defined(_MSC_VER) && !defined(KESTREL_ENGINE_STATIC)
#if defined(KESTREL_ENGINE_IMPLEMENTATION)
#define KESTREL_ENGINE_API __declspec(dllexport)
#else
#define KESTREL_ENGINE_API __declspec(dllimport)
#endif
#else
#define KESTREL_ENGINE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KestrelEngine *KestrelEngineRef;
typedef struct KestrelViewController *KestrelViewControllerRef;
typedef struct KestrelView *KestrelViewRef;
typedef struct KestrelPluginRegistrar *KestrelPluginRegistrarRef;
typedef struct KestrelMessenger *KestrelMessengerRef;

/* A native window: an HWND on Windows, a WId elsewhere. */
typedef intptr_t KestrelNativeWindow;

/* What the engine runs. Relative paths are resolved against the folder of the executable. */
typedef struct {
  const char *asset_folder;
  const char *icu_data_file;
  const char *module_path;
  const char *entry_point; /* null or empty: the module's default */
  int entry_argument_count;
  const char *const *entry_arguments; /* UTF-8 */
} KestrelEngineProject;

/* Written to stderr when a plugin registrar is asked of a missing engine. */
#define KESTREL_ENGINE_NOT_RUNNING_MESSAGE \
  "Cannot get plugin registrar on an engine that isn't running; call Run first.\n"

/* Null on failure. */
KESTREL_ENGINE_API KestrelEngineRef kestrel_engine_create(const KestrelEngineProject *project);
/* Shuts the engine down. Not for an engine a view controller has taken over. */
KESTREL_ENGINE_API void kestrel_engine_destroy(KestrelEngineRef engine);

/* The registrar handed to the plugin's registration function; null (with a message on stderr)
 * when `engine` is null. */
KESTREL_ENGINE_API KestrelPluginRegistrarRef kestrel_engine_get_plugin_registrar(KestrelEngineRef engine,
                                                                                 const char *plugin_name);
/* The engine's end of its message channels. Only fetching it is part of this interface: no native
 * code of this project sends or answers messages, so sending and its relatives are left out. */
KESTREL_ENGINE_API KestrelMessengerRef kestrel_engine_get_messenger(KestrelEngineRef engine);

/* Runs `callback(context)` once, after the next frame was drawn. A later call replaces a pending
 * callback; a null callback cancels it. */
typedef void (*KestrelNextFrameCallback)(void *context);
KESTREL_ENGINE_API void kestrel_engine_set_next_frame_callback(KestrelEngineRef engine,
                                                               KestrelNextFrameCallback callback, void *context);
/* Re-reads the installed fonts. */
KESTREL_ENGINE_API void kestrel_engine_reload_system_fonts(KestrelEngineRef engine);

/* A view of `width` by `height` pixels showing `engine`. On success the controller takes the
 * engine over and destroys it with itself; on failure (null) the engine stays the caller's. */
KESTREL_ENGINE_API KestrelViewControllerRef kestrel_view_controller_create(int width, int height,
                                                                           KestrelEngineRef engine);
KESTREL_ENGINE_API void kestrel_view_controller_destroy(KestrelViewControllerRef controller);
KESTREL_ENGINE_API KestrelEngineRef kestrel_view_controller_get_engine(KestrelViewControllerRef controller);
KESTREL_ENGINE_API KestrelViewRef kestrel_view_controller_get_view(KestrelViewControllerRef controller);
/* Schedules a frame even if none is pending. */
KESTREL_ENGINE_API void kestrel_view_controller_force_redraw(KestrelViewControllerRef controller);
/* Offers a message of the top-level window that holds the view. True when the engine or a plugin
 * consumed it; `*result` is then the message's result. */
KESTREL_ENGINE_API bool kestrel_view_controller_handle_top_level_window_message(KestrelViewControllerRef controller,
                                                                                KestrelNativeWindow window,
                                                                                unsigned int message, uintptr_t wparam,
                                                                                intptr_t lparam, intptr_t *result);

/* The native window that shows the engine's output. */
KESTREL_ENGINE_API KestrelNativeWindow kestrel_view_get_native_window(KestrelViewRef view);

/* The DPI of a monitor (an HMONITOR on Windows). */
KESTREL_ENGINE_API unsigned int kestrel_get_dpi_for_monitor(intptr_t monitor);
/* The engine writes to the standard streams as they are now (after the host reopened them). */
KESTREL_ENGINE_API void kestrel_resync_output_streams(void);

/* The native plugins, by name. */
#define KESTREL_PLUGIN_FILE_PICKER "file_picker"
#define KESTREL_PLUGIN_WEB_VIEW "web_view"
#define KESTREL_PLUGIN_DEVICE_IDENTIFIER "device_identifier"
#define KESTREL_PLUGIN_PLAYER_LIBRARIES "player_libraries"
#define KESTREL_PLUGIN_VIDEO_VIEW "video_view"
#define KESTREL_PLUGIN_PERMISSIONS "permissions"
#define KESTREL_PLUGIN_SCREEN_INFO "screen_info"
#define KESTREL_PLUGIN_URL_LAUNCHER "url_launcher"
#define KESTREL_PLUGIN_SYSTEM_VOLUME "system_volume"
#define KESTREL_PLUGIN_WINDOW_MANAGER "window_manager"

/* Native plugins: the host asks the engine library for each plugin's registration function by
 * name and calls it with the plugin's registrar. Null when the library has no such plugin. */
typedef void (*KestrelPluginRegistrationFunction)(KestrelPluginRegistrarRef registrar);
KESTREL_ENGINE_API KestrelPluginRegistrationFunction kestrel_plugin_registration_function(const char *plugin_name);

#ifdef __cplusplus
}
#endif
