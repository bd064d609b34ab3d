#include "media/video_view.h"

#include <QVBoxLayout>

#include "media/media_player.h"
#include "media/overlay_layer.h"
#include "media/overlay_mirror.h"
#include "media/video_window.h"

namespace kestrel {

VideoView::VideoView(MediaPlayer *player, QWidget *parent)
    : QWidget(parent), m_player(player), m_window(new VideoWindow), m_mirror(new OverlayMirror(this)) {
  // Nothing is painted under the video window: the window's backing store stays transparent here,
  // so that the mirror holds the widgets over the video alone.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  QWidget *container = QWidget::createWindowContainer(m_window, this);
  container->setFocusPolicy(Qt::NoFocus);
  container->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(container);

  connect(m_window, &VideoWindow::frameShown, this, &VideoView::frameShown);
  connect(m_window, &VideoWindow::glReady, this, &VideoView::attach);
  connect(m_mirror, &OverlayMirror::changed, this, [this](const QRect &changed) {
    const QImage &pixels = m_mirror->pixels();
    m_window->setOverlay({pixels.copy(changed), changed.topLeft(), pixels.size(), m_mirror->bounds()});
  });
  if (!player) return;
  m_window->setVideoSize(player->videoSize());
  connect(player, &MediaPlayer::videoSizeChanged, m_window, &VideoWindow::setVideoSize);
  connect(player, &MediaPlayer::playingChanged, this, &VideoView::setKeepAwake);
  connect(player, &QObject::destroyed, this, [this] { setKeepAwake(false); });
  setKeepAwake(player->isPlaying());
  player->expectVideo(true);
}

VideoView::~VideoView() {
  if (m_player && !isAttached()) m_player->expectVideo(false);
  releaseRenderContext();
  if (m_keepAwake) Q_EMIT keepAwakeChanged(false);
}

bool VideoView::isAttached() const { return m_window->hasRenderContext(); }

QImage VideoView::grabFramebuffer() { return m_window->grabFramebuffer(); }

void VideoView::attach() {
  // Also runs when the window's first show made the GL context (see VideoWindow::glReady).
  if (isAttached() || !m_player || m_player->isDisposed()) return;
  if (!m_window->createRenderContext(m_player->m_handle)) {
    m_player->expectVideo(false);  // a stream waiting for the view plays without video
    return;
  }
  m_player->attachVideo(this);
}

void VideoView::releaseRenderContext() {
  if (!isAttached()) return;
  m_window->releaseRenderContext();
  if (m_player) m_player->detachVideo(this);
}

void VideoView::setKeepAwake(bool keepAwake) {
  if (m_keepAwake == keepAwake) return;
  m_keepAwake = keepAwake;
  Q_EMIT keepAwakeChanged(keepAwake);
}

}  // namespace kestrel
