#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

class QOpenGLShaderProgram;

namespace kestrel {

// Draws a picture with alpha (premultiplied) over what is already in the current framebuffer: the
// widgets that lie over the video, blended onto it in the video's own pass. The picture is kept in
// a texture; only its changed parts are uploaded, and only its drawn part (the bounds) is blended,
// so an empty picture costs nothing. Every call needs the GL context current; release() before the
// context goes.
class OverlayLayer {
 public:
  OverlayLayer();
  ~OverlayLayer();
  OverlayLayer(const OverlayLayer &) = delete;
  OverlayLayer &operator=(const OverlayLayer &) = delete;

  // Takes the `changed` part of `pixels`, a premultiplied ARGB picture as large as the target;
  // `bounds` is the part of it that is not fully transparent. A picture of another size replaces
  // the whole texture.
  void update(const QImage &pixels, const QRect &changed, const QRect &bounds);
  // Blends the picture over the bound framebuffer, `target` device pixels in size.
  void draw(const QSize &target);
  void release();

 private:
  bool ensureProgram();

  unsigned m_texture = 0;
  QSize m_size;
  QRect m_bounds;
  std::unique_ptr<QOpenGLShaderProgram> m_program;
  bool m_programFailed = false;
};

}  // namespace kestrel
