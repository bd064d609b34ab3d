#pragma once

#include <QString>

class QWidget;

namespace kestrel {

// The video view draws its picture in one of two ways, and the widgets over the video (banner,
// spinner, toasts, menu, dialogs) are seen over it in both.
enum class VideoDrawing {
  // In a native OpenGL window of its own that covers its part of the app's window, drawn on a
  // render thread (Linux). The widgets over it are copied from the app's window and blended in
  // the video's own pass. That holds when:
  //   1. the app's top-level window is translucent, set before its native window exists: its
  //      backing store then has alpha and is cleared to transparent before the widgets paint, so
  //      it holds what they paint and nothing else;
  //   2. the app's window is drawn by the raster engine into a backing store image, which is what
  //      the copy reads;
  //   3. nothing paints under the video: the video view paints nothing and is opaque to its
  //      parents, so their backgrounds leave its rectangle out (the view sets this up itself);
  //   4. an OpenGL context can be made (the view says so when it cannot; video is not shown).
  OwnWindow,
  // Into a texture that Qt composes with the other widgets when it draws the app's window, with
  // OpenGL (Windows). The widgets over the video are composed over it like over any widget. The
  // window needs no translucency, but it has to be an OpenGL window from the start: given its
  // first OpenGL widget later, Qt destroys the native window and makes a new one, and the frame,
  // placement and state set up on the old one would be lost. Windows draws nothing of an OpenGL
  // child window under Wine; composed, the video shows there as it does on Windows.
  InAppWindow,
};

// The way this platform draws the video.
VideoDrawing platformVideoDrawing();
// Before the application object exists: OpenGL widgets share their contexts, so that a video
// drawn in the app's window keeps its context when the window is made again or the view moves to
// another window (otherwise mpv's output would be torn down and built again mid-stream).
void prepareApplicationForVideo();

// False on the headless platforms (offscreen, minimal), which cannot show OpenGL windows: the
// player plays without a picture there and nothing above is needed.
bool platformShowsVideo();
// Sets up what `drawing` needs of the app's window; before `window` has a native window.
void prepareWindowForVideoOverlays(QWidget &window, VideoDrawing drawing = platformVideoDrawing());
// Once `window` has a native window: what `drawing` needs of it and does not hold, as a message
// for the log; empty when all holds or where no video is shown.
QString videoOverlayProblem(const QWidget &window, VideoDrawing drawing = platformVideoDrawing());

}  // namespace kestrel
