#pragma once

#include <QImage>
#include <QWidget>

#include "media/video_overlay_conditions.h"

namespace kestrel {

class ComposedVideoOutput;
class MediaPlayer;
class WindowVideoOutput;

// Shows a media player's picture: mpv's render output (render API, OpenGL), fitted inside this
// widget with the aspect ratio kept, centred on black. The widgets that lie over this one
// (siblings raised above it, dialogs and toasts of the same window) are still seen over the video,
// and still take the clicks and keys. How the picture is drawn depends on the platform (see
// video_overlay_conditions.h); this widget holds the one output that draws it.
//
// mpv decodes video and renders through this view once it attaches. A stream opened before that
// waits for it once open, before mpv chooses its tracks; a view that cannot attach lets the
// stream play without.
class VideoView : public QWidget {
  Q_OBJECT

 public:
  explicit VideoView(MediaPlayer *player, QWidget *parent = nullptr, VideoDrawing drawing = platformVideoDrawing());
  ~VideoView() override;

  // True once mpv renders through this view.
  bool isAttached() const;
  // What the view shows now: the current video frame with what lies over it.
  QImage grabFramebuffer();

 Q_SIGNALS:
  // A new video frame has been drawn and handed to the window system.
  void frameShown();

 private:
  WindowVideoOutput *m_window = nullptr;      // one of the two, a child of this
  ComposedVideoOutput *m_composed = nullptr;
};

}  // namespace kestrel
