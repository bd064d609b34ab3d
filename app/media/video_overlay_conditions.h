#pragma once

#include <QString>

class QWidget;

namespace kestrel {

// The video is drawn in a native OpenGL window that covers its part of the app's window, so the
// widgets over it (banner, spinner, toasts, menu, dialogs) are copied from the app's window and
// blended in the video's own pass. That holds when:
//   1. the app's top-level window is translucent, set before its native window exists: its
//      backing store then has alpha and is cleared to transparent before the widgets paint, so it
//      holds what they paint and nothing else;
//   2. the app's window is drawn by the raster engine into a backing store image, which is what
//      the copy reads;
//   3. nothing paints under the video: the video view paints nothing and is opaque to its parents,
//      so their backgrounds leave its rectangle out (VideoView sets this up itself);
//   4. an OpenGL context can be made (the video view says so when it cannot; video is not shown).
// Both platforms start the app's window through here.

// False on the headless platforms (offscreen, minimal), which cannot show OpenGL windows: the
// player plays without a picture there and nothing above is needed.
bool platformShowsVideo();
// Sets up condition 1; before `window` has a native window.
void prepareWindowForVideoOverlays(QWidget &window);
// Once `window` has a native window: what of conditions 1 and 2 does not hold, as a message for
// the log; empty when both hold or where no video is shown.
QString videoOverlayProblem(const QWidget &window);

}  // namespace kestrel
