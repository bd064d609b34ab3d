/*
 * Builds exactly one of two video outputs, chosen by the drawing mode, lays it out to fill this
 * view, and passes its frameShown signal and the attach and grab queries through to it.
 */
#include "media/video_view.h"

#include <QVBoxLayout>

#include "media/composed_video_output.h"
#include "media/window_video_output.h"

namespace kestrel {

VideoView::VideoView(MediaPlayer *player, QWidget *parent, VideoDrawing drawing) : QWidget(parent) {
  QWidget *output = nullptr;
  if (drawing == VideoDrawing::InAppWindow) {
    m_composed = new ComposedVideoOutput(player, this);
    connect(m_composed, &ComposedVideoOutput::frameShown, this, &VideoView::frameShown);
    output = m_composed;
  } else {
    // Nothing is painted under the video window: the app's backing store stays transparent here.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    m_window = new WindowVideoOutput(player, this);
    connect(m_window, &WindowVideoOutput::frameShown, this, &VideoView::frameShown);
    output = m_window;
  }
  auto *layout = new QVBoxLayout(this);
  // Zero margins so that the output, and with it the video, covers the whole view.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(output);
}

VideoView::~VideoView() = default;

// The constructor always sets exactly one of the two outputs, so m_window is set whenever
// m_composed is null.
bool VideoView::isAttached() const { return m_composed ? m_composed->isAttached() : m_window->isAttached(); }

QImage VideoView::grabFramebuffer() {
  return m_composed ? m_composed->grabWithOverlays() : m_window->grabFramebuffer();
}

}  // namespace kestrel
