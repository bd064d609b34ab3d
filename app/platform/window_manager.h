#pragma once

#include <QObject>
#include <QSize>

namespace kestrel {

// Every operation on the native window goes through here, so screens never touch it directly
// and tests can record what they ask for.
class WindowManager : public QObject {
  Q_OBJECT
 public:
  // The window manager of the running application; nullptr until one is installed.
  static WindowManager *instance();
  static void setInstance(WindowManager *manager);

  ~WindowManager() override;

  // The size the app opens at, which is also the smallest it can be made (logical pixels).
  static constexpr int kStartWidth = 1280;
  static constexpr int kStartHeight = 764;
  // The start size on a screen whose available area is `available` logical pixels: smaller where
  // the screen is (a 1080p screen at 150 % has 1280 × 720 less the taskbar), so that the window,
  // which can never be made smaller than it opens, fits the screen and fullscreen is the screen.
  static QSize startSizeWithin(QSize available);

  // The options the app starts with (no system title bar, the start size and never smaller,
  // centred on the screen under the pointer, not on top), then shown and focused.
  virtual void showWithStartOptions() = 0;
  // Shows the window in front of the others and gives it the keyboard, restoring it if minimised.
  virtual void bringToFront() = 0;
  virtual bool isFullScreen() = 0;
  virtual void setFullScreen(bool on) = 0;
  // The system title bar stays hidden; the app draws its own window buttons.
  virtual void setTitleBarHidden() = 0;
  virtual bool isMaximized() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void minimize() = 0;
  virtual void setAlwaysOnTop(bool on) = 0;
  virtual void close() = 0;
  // Starts moving the window with the pointer; ignored while fullscreen.
  virtual void startDragging() = 0;

 Q_SIGNALS:
  void enteredFullScreen();
  void leftFullScreen();
};

}  // namespace kestrel
