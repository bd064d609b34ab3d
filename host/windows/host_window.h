#pragma once

#include <memory>

#include "engine_project.h"
#include "view_controller.h"
#include "win32_window.h"

namespace kestrel::host {

// The main window: runs the engine with the project, shows its view as content and itself once
// the engine has drawn the first frame.
class HostWindow : public Win32Window {
 public:
  explicit HostWindow(EngineProject project, const TitleBarTheme &theme = TitleBarTheme::system());
  ~HostWindow() override;

 protected:
  LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  bool onCreated() override;
  void onDestroyed() override;

 private:
  static void showOnFirstFrame(void *self);

  EngineProject m_project;
  std::unique_ptr<ViewController> m_controller;
};

}  // namespace kestrel::host
