#include "media/overlay_layer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QtGlobal>
#include <array>

#include "media/overlay_picture.h"

namespace kestrel {
namespace {

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the overlay's upload reads ARGB words as B, G, R, A bytes");

constexpr GLenum kUnpackRowLength = 0x0CF2;  // GL_UNPACK_ROW_LENGTH, absent from OpenGL ES 2 headers

// GLSL that both desktop OpenGL 2.1 and OpenGL ES 2 accept.
constexpr char kVertexShader[] = R"(
attribute vec2 position;
attribute vec2 texturePosition;
varying vec2 uv;
void main() {
  uv = texturePosition;
  gl_Position = vec4(position, 0.0, 1.0);
}
)";
constexpr char kFragmentShader[] = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D picture;
varying vec2 uv;
void main() { gl_FragColor = texture2D(picture, uv).bgra; }
)";

QOpenGLFunctions &gl() { return *QOpenGLContext::currentContext()->functions(); }

}  // namespace

OverlayLayer::OverlayLayer() = default;
OverlayLayer::~OverlayLayer() = default;

void OverlayLayer::update(OverlayPicture &picture) {
  picture.takeChanges([this](const QImage &pixels, QRect changed, QRect bounds) {
    m_bounds = bounds;
    QOpenGLContext *context = QOpenGLContext::currentContext();
    QOpenGLFunctions &f = gl();
    // OpenGL ES 2 cannot read a part of a longer row: there the changed rows go up whole.
    const bool partOfRows = !context->isOpenGLES() || context->format().majorVersion() >= 3;
    // mpv may leave its own unpacking state behind.
    f.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (partOfRows) f.glPixelStorei(kUnpackRowLength, pixels.width());
    if (!m_texture) f.glGenTextures(1, &m_texture);
    f.glActiveTexture(GL_TEXTURE0);
    f.glBindTexture(GL_TEXTURE_2D, m_texture);
    if (pixels.size() != m_size) {
      m_size = pixels.size();
      f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_size.width(), m_size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      changed = QRect(QPoint(0, 0), m_size);
    }
    if (!partOfRows) changed = QRect(0, changed.top(), m_size.width(), changed.height());
    // The bytes of premultiplied ARGB as they lie in memory (B, G, R, A on the little-endian
    // machines this runs on) go up unconverted, straight from the picture; the fragment shader
    // puts red and blue back.
    if (!changed.isEmpty())
      f.glTexSubImage2D(GL_TEXTURE_2D, 0, changed.x(), changed.y(), changed.width(), changed.height(), GL_RGBA,
                        GL_UNSIGNED_BYTE, pixels.constScanLine(changed.y()) + changed.x() * 4);
    if (partOfRows) f.glPixelStorei(kUnpackRowLength, 0);
    f.glBindTexture(GL_TEXTURE_2D, 0);
  });
}

void OverlayLayer::draw(const QSize &target) {
  if (m_bounds.isEmpty() || !m_texture || m_size.isEmpty() || !ensureProgram()) return;
  QOpenGLFunctions &f = gl();
  // The picture's top row is the texture's first row; GL puts y = 1 at the top of the target.
  const float w = static_cast<float>(m_size.width());
  const float h = static_cast<float>(m_size.height());
  const float left = static_cast<float>(m_bounds.left()) / w;
  const float right = static_cast<float>(m_bounds.left() + m_bounds.width()) / w;
  const float top = static_cast<float>(m_bounds.top()) / h;
  const float bottom = static_cast<float>(m_bounds.top() + m_bounds.height()) / h;
  const std::array<GLfloat, 8> positions{left * 2 - 1, 1 - top * 2,    right * 2 - 1, 1 - top * 2,
                                         left * 2 - 1, 1 - bottom * 2, right * 2 - 1, 1 - bottom * 2};
  const std::array<GLfloat, 8> texturePositions{left, top, right, top, left, bottom, right, bottom};

  // Everything this pass relies on is set here: mpv leaves its own state behind.
  f.glViewport(0, 0, target.width(), target.height());
  f.glDisable(GL_SCISSOR_TEST);
  f.glDisable(GL_DEPTH_TEST);
  f.glDisable(GL_STENCIL_TEST);
  f.glDisable(GL_CULL_FACE);
  f.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  f.glEnable(GL_BLEND);
  f.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  f.glBindBuffer(GL_ARRAY_BUFFER, 0);
  f.glActiveTexture(GL_TEXTURE0);
  f.glBindTexture(GL_TEXTURE_2D, m_texture);
  m_program->bind();
  m_program->setUniformValue("picture", 0);
  m_program->enableAttributeArray(0);
  m_program->enableAttributeArray(1);
  m_program->setAttributeArray(0, GL_FLOAT, positions.data(), 2);
  m_program->setAttributeArray(1, GL_FLOAT, texturePositions.data(), 2);
  f.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  m_program->disableAttributeArray(0);
  m_program->disableAttributeArray(1);
  m_program->release();
  f.glBindTexture(GL_TEXTURE_2D, 0);
  f.glDisable(GL_BLEND);
}

void OverlayLayer::release() {
  if (m_texture && QOpenGLContext::currentContext()) gl().glDeleteTextures(1, &m_texture);
  m_texture = 0;
  m_size = {};
  m_program.reset();
}

bool OverlayLayer::ensureProgram() {
  if (m_program) return true;
  if (m_programFailed) return false;
  auto program = std::make_unique<QOpenGLShaderProgram>();
  program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
  program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
  program->bindAttributeLocation("position", 0);
  program->bindAttributeLocation("texturePosition", 1);
  if (!program->link()) {
    qWarning("The overlay shaders do not build: %s", qPrintable(program->log()));
    m_programFailed = true;
    return false;
  }
  m_program = std::move(program);
  return true;
}

}  // namespace kestrel
