#include "host_window.h"

#include <utility>

#include "native_plugins.h"

namespace kestrel::host {

HostWindow::HostWindow(EngineProject project, const TitleBarTheme &theme)
    : Win32Window(theme), m_project(std::move(project)) {}

// The window goes while this object is whole, so onDestroyed releases the engine.
HostWindow::~HostWindow() { destroy(); }

bool HostWindow::onCreated() {
  if (!Win32Window::onCreated()) return false;
  // The client size, so that the engine's first surface already has the window's size.
  const RECT area = clientArea();
  m_controller = std::make_unique<ViewController>(area.right - area.left, area.bottom - area.top, m_project);
  if (!m_controller->engine() || !m_controller->view()) return false;
  registerNativePlugins(m_controller->engine());
  attachContent(m_controller->nativeWindow());
  kestrel_engine_set_next_frame_callback(m_controller->engine(), &HostWindow::showOnFirstFrame, this);
  // A frame is pending even if the first one was drawn before the callback was set.
  m_controller->forceRedraw();
  return true;
}

void HostWindow::onDestroyed() {
  m_controller.reset();
  Win32Window::onDestroyed();
}

LRESULT HostWindow::handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (m_controller) {
    if (const std::optional<LRESULT> result =
            m_controller->handleTopLevelWindowMessage(window, message, wparam, lparam))
      return *result;
  }
  if (message == WM_FONTCHANGE && m_controller && m_controller->engine())
    kestrel_engine_reload_system_fonts(m_controller->engine());
  return Win32Window::handleMessage(window, message, wparam, lparam);
}

void HostWindow::showOnFirstFrame(void *self) { static_cast<HostWindow *>(self)->show(); }

}  // namespace kestrel::host
