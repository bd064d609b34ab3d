/*
 * Wraps libmpv's OpenGL render API for a video widget: it makes a render context over an mpv core,
 * draws the offered frame into a given framebuffer, takes a frame without drawing it, and frees
 * the context. GL functions are looked up through whichever Qt context is current, so these calls
 * expect the widget's context to be current.
 */
#include "media/mpv_gl.h"

#include <mpv/render_gl.h>

#include <QOpenGLContext>

#include "media/mpv_library.h"

namespace kestrel {
namespace {

// mpv calls this while the render context is created; with no current Qt context it returns null
// for every function.
void *procAddress(void *, const char *name) {
  QOpenGLContext *context = QOpenGLContext::currentContext();
  return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

}  // namespace

mpv_render_context *createMpvGlRenderContext(mpv_handle *core, void (*onUpdate)(void *), void *data) {
  mpv_opengl_init_params glInit{&procAddress, nullptr};
  int advancedControl = 0;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
      {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
      {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advancedControl},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  mpv_render_context *render = nullptr;
  if (const int status = mpv::api().render_context_create(&render, core, params); status < 0) {
    qWarning("libmpv: could not create the render context: %s", mpv::api().error_string(status));
    return nullptr;
  }
  // The update callback is set only once creation succeeded; on failure nothing is registered and
  // null is returned.
  mpv::api().render_context_set_update_callback(render, onUpdate, data);
  return render;
}

void freeMpvGlRenderContext(mpv_render_context *render) {
  mpv::api().render_context_set_update_callback(render, nullptr, nullptr);  // no call runs after this
  mpv::api().render_context_free(render);
}

void renderMpvPicture(mpv_render_context *render, unsigned fbo, int width, int height) {
  mpv_opengl_fbo target{static_cast<int>(fbo), width, height, 0};
  int flipY = 1;  // GL framebuffers have their origin at the bottom left
  // Zero lets the render return at once rather than wait for the frame's display time.
  int block = 0;
  mpv_render_param params[] = {
      {MPV_RENDER_PARAM_OPENGL_FBO, &target},
      {MPV_RENDER_PARAM_FLIP_Y, &flipY},
      {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
      {MPV_RENDER_PARAM_INVALID, nullptr},
  };
  mpv::api().render_context_render(render, params);
}

void takeMpvFrameUnseen(mpv_render_context *render, unsigned fbo) {
  // With rendering skipped nothing is drawn, so a 1×1 target is enough; the frame is still taken,
  // letting mpv's video output go on.
  mpv_opengl_fbo target{static_cast<int>(fbo), 1, 1, 0};
  int skip = 1;
  mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &target},
                               {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                               {MPV_RENDER_PARAM_INVALID, nullptr}};
  mpv::api().render_context_render(render, params);
}

}  // namespace kestrel
