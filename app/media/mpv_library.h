#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

namespace kestrel::mpv {

// The libmpv functions the player and the video view call. libmpv is loaded at run time rather
// than linked: a missing library is then reported by the app instead of by the system loader, and
// the start-up chooses when the load (a good tenth of a second with its many dependencies) happens.
#define KESTREL_MPV_FUNCTIONS(X)        \
  X(client_api_version)                 \
  X(error_string)                       \
  X(free)                               \
  X(get_time_us)                        \
  X(create)                             \
  X(initialize)                         \
  X(terminate_destroy)                  \
  X(set_option_string)                  \
  X(set_property_string)                \
  X(set_property_async)                 \
  X(get_property_string)                \
  X(observe_property)                   \
  X(request_log_messages)               \
  X(command_async)                      \
  X(command_node_async)                 \
  X(wait_event)                         \
  X(set_wakeup_callback)                \
  X(create_client)                      \
  X(destroy)                            \
  X(hook_add)                           \
  X(render_context_create)              \
  X(render_context_set_update_callback) \
  X(render_context_update)              \
  X(render_context_get_info)            \
  X(render_context_render)              \
  X(render_context_free)

struct Api {
#define KESTREL_MPV_FUNCTION_POINTER(name) decltype(&::mpv_##name) name = nullptr;
  KESTREL_MPV_FUNCTIONS(KESTREL_MPV_FUNCTION_POINTER)
#undef KESTREL_MPV_FUNCTION_POINTER
};

// Loads libmpv on the first call; every call answers the same. Null when the library cannot be
// found, lacks one of the functions or speaks another major version of the client API. Safe to
// call from any thread.
const Api *load();

// Starts load() on a thread of its own and returns at once: the loading (a quarter of a second
// with libmpv's many dependencies) then overlaps the start of the UI; the first load() waits for it.
// The dynamic loader lets one library load at a time, so what overlaps is the UI's work between
// its own loads (Qt's plugins wait for libmpv).
void loadInBackground();

// The loaded library. Only after load() succeeded (a created player implies it).
const Api &api();

}  // namespace kestrel::mpv
