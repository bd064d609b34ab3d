#pragma once

class QWindow;

namespace kestrel {

// Makes `window`, a native child window inside the app's window, let the mouse through to the
// widgets under it, and never take the focus.
//
// X11 does it with an empty input shape (Qt::WindowTransparentForInput). On Windows, Qt does that
// flag with a layered window, and OpenGL draws nothing into a layered child window; a disabled
// child window lets the mouse through to its parent instead, and stays an ordinary window.
void letInputPassThrough(QWindow &window);

}  // namespace kestrel
