#pragma once

namespace kestrel {

// Makes a throwaway OpenGL context once the first page is on screen. The first context of a
// process loads the OpenGL driver, which takes a good while (about 110 ms with software
// rendering); done while the user looks at a page without video, the first video page that is
// chosen does not wait for it. Does nothing where no video is shown.
void warmUpOpenGl();

// Called where a context of the app's own is made: the driver is loaded then, and the warm-up that
// has not run yet is left out.
void noteOpenGlInUse();

}  // namespace kestrel
