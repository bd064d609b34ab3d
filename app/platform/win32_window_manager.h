#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/window_manager.h"

namespace kestrel {

namespace win32 {
class WindowStates;
}

// The window manager on Windows. The root's widget is the engine's view inside the host's window,
// so every operation acts on the top-level native window that holds the widget.
class Win32WindowManager final : public WindowManager {
  Q_OBJECT
 public:
  explicit Win32WindowManager(QWidget *root);
  ~Win32WindowManager() override;

  // On the host's window.
  void showWithStartOptions() override;

  void bringToFront() override;
  bool isFullScreen() override;
  void setFullScreen(bool on) override;
  void setTitleBarHidden() override;
  bool isMaximized() override;
  void maximize() override;
  void unmaximize() override;
  void minimize() override;
  void setAlwaysOnTop(bool on) override;
  void close() override;
  void startDragging() override;

 private:
  // The states of the window that holds the root now; null without one.
  win32::WindowStates *states();

  QPointer<QWidget> m_root;
  std::unique_ptr<win32::WindowStates> m_states;
};

}  // namespace kestrel
