#pragma once

struct mpv_handle;
struct mpv_render_context;

namespace kestrel {

// mpv's OpenGL render context over `core`, on the GL context current now (which mpv then draws
// with); null, with a warning in the log, when mpv refuses.
mpv_render_context *createMpvGlRenderContext(mpv_handle *core);

}  // namespace kestrel
