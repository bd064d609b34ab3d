#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>

class QOpenGLShaderProgram;

namespace kestrel {

// A change of the picture over the video: new pixels for a part of it. Only the part travels, so
// that the whole picture is never copied for a small change (the spinner turning).
struct OverlayPatch {
  QImage pixels;  // premultiplied ARGB, the changed part only
  QPoint at;      // where the part lies in the whole picture
  QSize size;     // the whole picture, in device pixels: as large as the target
  QRect bounds;   // the part of the whole picture that is not fully transparent
};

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

  // Takes a patch into the texture. A patch for a picture of another size starts a new texture,
  // and must then cover the whole picture.
  void update(const OverlayPatch &patch);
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
