#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>

class QOpenGLShaderProgram;

namespace kestrel {

class OverlayPicture;

// Draws the overlay picture (what the widgets paint over the video, premultiplied alpha) over
// what is already in the current framebuffer, in the video's own pass. The picture is kept in a
// texture; only its changed part is uploaded, straight from the shared picture, and only its drawn
// part (the bounds) is blended, so an empty picture costs nothing. Every call needs the GL context
// current; release() before the context goes.
class OverlayLayer {
 public:
  OverlayLayer();
  ~OverlayLayer();
  OverlayLayer(const OverlayLayer &) = delete;
  OverlayLayer &operator=(const OverlayLayer &) = delete;

  // Uploads what changed in `picture` since the last call.
  void update(OverlayPicture &picture);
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
