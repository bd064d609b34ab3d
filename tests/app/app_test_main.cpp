// Widget tests run with a real QApplication and a temporary data folder: headless on Linux; on
// Windows on the display, as the Win32 window manager acts on native windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char **argv) {
#ifndef _WIN32
  qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  qputenv("HOME", data.path().toUtf8());  // the documents folder lies in here too
  qputenv("LC_ALL", "en_US.UTF-8");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
