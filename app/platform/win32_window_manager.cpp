#include "platform/win32_window_manager.h"

#include <windows.h>

#include "platform/win32_window_states.h"

namespace kestrel {

Win32WindowManager::Win32WindowManager(QWidget *root) : m_root(root) {}

Win32WindowManager::~Win32WindowManager() = default;

win32::WindowStates *Win32WindowManager::states() {
  if (!m_root) return nullptr;
  // Looked up on every call: the root's widget is made before the host gives it its parent.
  const HWND window = GetAncestor(reinterpret_cast<HWND>(m_root->winId()), GA_ROOT);
  if (!window) return nullptr;
  if (!m_states || m_states->window() != window) m_states = std::make_unique<win32::WindowStates>(window);
  return m_states.get();
}

void Win32WindowManager::showWithStartOptions() {
  win32::WindowStates *window = states();
  if (!window) return;
  // Shown first: the sizing below fits the root's widget into the window as the last step.
  m_root->show();
  const bool wasFullScreen = window->isFullScreen();
  window->frame().setHidden(true);
  window->restore();
  if (wasFullScreen) Q_EMIT leftFullScreen();
  // Never smaller than it opens, and it opens no larger than the monitor's work area.
  window->frame().setMinimumSize(window->centreOnPointerMonitor({kStartWidth, kStartHeight}));
  window->setAlwaysOnTop(false);
  SetWindowTextW(window->window(), L"Kestrel");
  ShowWindow(window->window(), SW_SHOW);
  SetForegroundWindow(window->window());
  // The page shown has put the focus on its first control already; the root only activates.
  m_root->activateWindow();
}

void Win32WindowManager::bringToFront() {
  win32::WindowStates *window = states();
  if (!window) return;
  if (IsIconic(window->window())) ShowWindow(window->window(), SW_RESTORE);
  // Windows lets a process take the foreground while it handles the user's input, as the start
  // that asked for this one did just now.
  SetForegroundWindow(window->window());
  m_root->activateWindow();
}

bool Win32WindowManager::isFullScreen() { return states() && m_states->isFullScreen(); }

void Win32WindowManager::setFullScreen(bool on) {
  win32::WindowStates *window = states();
  if (!window || window->isFullScreen() == on) return;
  window->setFullScreen(on);
  if (on)
    Q_EMIT enteredFullScreen();
  else
    Q_EMIT leftFullScreen();
}

void Win32WindowManager::setTitleBarHidden() {
  if (win32::WindowStates *window = states()) window->frame().setHidden(true);
}

bool Win32WindowManager::isMaximized() { return states() && m_states->isMaximized(); }

void Win32WindowManager::maximize() {
  if (win32::WindowStates *window = states()) window->maximize();
}

void Win32WindowManager::unmaximize() {
  if (win32::WindowStates *window = states()) window->unmaximize();
}

void Win32WindowManager::minimize() {
  if (win32::WindowStates *window = states()) window->minimize();
}

void Win32WindowManager::setAlwaysOnTop(bool on) {
  if (win32::WindowStates *window = states()) window->setAlwaysOnTop(on);
}

void Win32WindowManager::close() {
  if (win32::WindowStates *window = states()) window->close();
}

void Win32WindowManager::startDragging() {
  if (win32::WindowStates *window = states()) window->startDragging();
}

}  // namespace kestrel
