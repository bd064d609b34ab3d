#pragma once

struct mpv_handle;
struct mpv_render_context;

namespace kestrel {

// mpv's OpenGL render context over `core`, on the GL context current now (which mpv then draws
// with), calling `onUpdate(data)` on one of mpv's threads when there is something new to draw;
// null, with a warning in the log, when mpv refuses.
mpv_render_context *createMpvGlRenderContext(mpv_handle *core, void (*onUpdate)(void *), void *data);
// Frees a render context made above, with its GL context current; no update call comes after
// this. Stops mpv's video output if it is running.
void freeMpvGlRenderContext(mpv_render_context *render);
// Draws mpv's picture into framebuffer `fbo` of `width` × `height` pixels, at once (the caller
// waits for a frame's display time, if at all). mpv fits the picture into the target with its
// aspect kept and fills the rest with black; with no frame yet it draws black. Between two streams
// it draws the frame it holds, the old channel's last, until the new channel's first replaces it.
void renderMpvPicture(mpv_render_context *render, unsigned fbo, int width, int height);
// Takes the frame mpv offers without drawing it: mpv's video output waits for each one, and
// playback would stall while nothing can be seen.
void takeMpvFrameUnseen(mpv_render_context *render, unsigned fbo);

}  // namespace kestrel
