#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "media/video_overlay_conditions.h"

// One QApplication for every test. Without a display the offscreen platform is used, and the
// tests that show a video view skip; CTest runs those under xvfb-run.
int main(int argc, char **argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // mpv's on-disk cache goes below the cache location: keep it out of the user's folders.
  QTemporaryDir cacheHome;
  if (cacheHome.isValid()) qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  kestrel::prepareApplicationForVideo();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
