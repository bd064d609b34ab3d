/*
 * Gives a top-level Win32 window a frame that can be hidden, and controls its fullscreen,
 * maximized, minimized, topmost and moving states. WindowFrame subclasses the window with itself
 * as reference data: while hidden, it makes the client area the whole window and answers hit tests
 * with resize codes along the edges. It also subclasses the window's children so that edge hits on
 * them pass through to the window. WindowStates owns one frame and saves the window's placement
 * and style on entering fullscreen, so that leaving it can put them back. Each subclass is removed
 * by the destructor or on WM_NCDESTROY, whichever comes first.
 */
#include "platform/win32_window_states.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace kestrel::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 0x4B46;  // any number unique among the window's subclasses

// MulDiv rounds to the nearest integer, so the 6-unit resize border becomes 9 pixels at 144 DPI.
int scaled(int value, HWND window) { return MulDiv(value, static_cast<int>(GetDpiForWindow(window)), 96); }

// Maximized and fullscreen windows (which have no thick frame) are not resized from their edges.
bool resizable(HWND window) { return !IsZoomed(window) && (GetWindowLongPtrW(window, GWL_STYLE) & WS_THICKFRAME); }

}  // namespace

WindowFrame::WindowFrame(HWND window) : m_window(window) {
  // The object's address is the subclass data, so copying is deleted: a copy would leave the
  // subclass pointing at the original.
  SetWindowSubclass(m_window, &WindowFrame::windowProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

WindowFrame::~WindowFrame() {
  // m_window is null once WM_NCDESTROY has already removed the window's own subclass.
  for (HWND content : m_content) RemoveWindowSubclass(content, &WindowFrame::contentProc, kSubclassId);
  if (m_window) RemoveWindowSubclass(m_window, &WindowFrame::windowProc, kSubclassId);
}

void WindowFrame::setHidden(bool hidden) {
  if (!m_window || hidden == m_hidden) return;
  m_hidden = hidden;
  // Only the children present at this moment are subclassed; children created later are picked up
  // on the next change to hidden.
  if (hidden) watchContent();
  // The client area is computed again only when the frame is said to have changed.
  SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// Points outside the window give HTNOWHERE. A window that can't be resized gives HTCLIENT
// everywhere. The top and bottom are tested before the sides, so corners win: with the left edge
// at 100 and a 9-pixel border, x 108 is on the edge and x 109 is client.
LRESULT WindowFrame::hitTest(POINT screen) const {
  RECT bounds;
  GetWindowRect(m_window, &bounds);
  if (!PtInRect(&bounds, screen)) return HTNOWHERE;
  if (!resizable(m_window)) return HTCLIENT;
  const int border = scaled(kResizeBorder, m_window);
  const bool left = screen.x < bounds.left + border;
  const bool right = screen.x >= bounds.right - border;
  const bool top = screen.y < bounds.top + border;
  const bool bottom = screen.y >= bounds.bottom - border;
  if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
  if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  return left ? HTLEFT : right ? HTRIGHT : HTCLIENT;
}

// A maximized window is placed with its frame beyond the monitor's edges; without a frame the
// client area would reach past them, so it is pulled in by the frame's width.
void WindowFrame::coverMaximizedFrame(RECT &proposed) const {
  // Fullscreen strips WS_THICKFRAME, so a fullscreen window keeps its full monitor rectangle.
  if (!IsZoomed(m_window) || !(GetWindowLongPtrW(m_window, GWL_STYLE) & WS_THICKFRAME)) return;
  const UINT dpi = GetDpiForWindow(m_window);
  const int padding = GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
  const int x = GetSystemMetricsForDpi(SM_CXFRAME, dpi) + padding;
  const int y = GetSystemMetricsForDpi(SM_CYFRAME, dpi) + padding;
  // A negative inflation shrinks each side by the frame's width and height.
  InflateRect(&proposed, -x, -y);
}

// Content windows cover the client area, so hit tests at the edges reach them first; they pass
// those on to this window.
void WindowFrame::watchContent() {
  for (HWND child = GetWindow(m_window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // This check keeps repeated hiding from subclassing the same child twice.
    if (std::find(m_content.begin(), m_content.end(), child) != m_content.end()) continue;
    // Only children whose subclass was installed are recorded, so the destructor removes only what
    // exists.
    if (SetWindowSubclass(child, &WindowFrame::contentProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
      m_content.push_back(child);
  }
}

void WindowFrame::forgetContent(HWND content) {
  RemoveWindowSubclass(content, &WindowFrame::contentProc, kSubclassId);
  m_content.erase(std::remove(m_content.begin(), m_content.end(), content), m_content.end());
}

LRESULT CALLBACK WindowFrame::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                         DWORD_PTR data) {
  auto *self = reinterpret_cast<WindowFrame *>(data);
  switch (message) {
    case WM_NCCALCSIZE:
      // Leaving rgrc[0] as the proposed window rectangle and returning 0 makes the client area
      // cover the whole window. A FALSE wparam goes to the default handling.
      if (self->m_hidden && wparam) {
        self->coverMaximizedFrame(reinterpret_cast<NCCALCSIZE_PARAMS *>(lparam)->rgrc[0]);
        return 0;
      }
      break;
    case WM_NCHITTEST:
      if (self->m_hidden) return self->hitTest({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      break;
    case WM_GETMINMAXINFO:
      // A 0 by 0 minimum leaves the system's limit. The size is scaled on every message, so 1280
      // at 120 DPI becomes 1600 pixels.
      if (self->m_minimumSize.cx > 0 || self->m_minimumSize.cy > 0) {
        auto *limits = reinterpret_cast<MINMAXINFO *>(lparam);
        limits->ptMinTrackSize = {scaled(self->m_minimumSize.cx, window), scaled(self->m_minimumSize.cy, window)};
        return 0;
      }
      break;
    case WM_NCDESTROY:
      // Clearing m_window makes the destructor, setHidden and contentProc skip the destroyed
      // handle.
      RemoveWindowSubclass(window, &WindowFrame::windowProc, kSubclassId);
      self->m_window = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT CALLBACK WindowFrame::contentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                          DWORD_PTR data) {
  auto *self = reinterpret_cast<WindowFrame *>(data);
  if (message == WM_NCHITTEST && self->m_hidden && self->m_window) {
    const LRESULT onFrame = self->hitTest({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    // HTTRANSPARENT sends the hit test on to the window beneath, which answers with the resize
    // code. Client hits stay with the child.
    if (onFrame != HTCLIENT && onFrame != HTNOWHERE) return HTTRANSPARENT;
  }
  // The child forgets itself on destruction, so the destructor never touches a dead handle.
  if (message == WM_NCDESTROY) self->forgetContent(window);
  return DefSubclassProc(window, message, wparam, lparam);
}

WindowStates::WindowStates(HWND window) : m_window(window), m_frame(window) {
  // GetWindowPlacement and SetWindowPlacement need length set to the structure's size.
  m_placement.length = sizeof(m_placement);
}

void WindowStates::setAlwaysOnTop(bool on) {
  SetWindowPos(m_window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

bool WindowStates::isAlwaysOnTop() const { return (GetWindowLongPtrW(m_window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void WindowStates::setFullScreen(bool on) {
  // Repeated calls do nothing, so the saved placement is never overwritten by the fullscreen one.
  if (on == m_fullScreen) return;
  m_fullScreen = on;
  if (on) {
    // The placement and style are saved before the style changes, so leaving fullscreen returns to
    // the normal or maximized placement.
    GetWindowPlacement(m_window, &m_placement);
    m_style = GetWindowLongPtrW(m_window, GWL_STYLE);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(m_window, MONITOR_DEFAULTTONEAREST), &monitor);
    SetWindowLongPtrW(m_window, GWL_STYLE, m_style & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
    const RECT &area = monitor.rcMonitor;
    // rcMonitor, not the work area, so the taskbar is covered too.
    SetWindowPos(m_window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    return;
  }
  // The style is restored before the placement, and SWP_FRAMECHANGED then recomputes the client
  // area for the returned frame.
  SetWindowLongPtrW(m_window, GWL_STYLE, m_style);
  SetWindowPlacement(m_window, &m_placement);
  SetWindowPos(m_window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

bool WindowStates::isMaximized() const { return IsZoomed(m_window) != FALSE; }

void WindowStates::maximize() { ShowWindow(m_window, SW_MAXIMIZE); }

void WindowStates::unmaximize() {
  if (IsZoomed(m_window)) ShowWindow(m_window, SW_RESTORE);
}

void WindowStates::minimize() { ShowWindow(m_window, SW_MINIMIZE); }

void WindowStates::restore() {
  setFullScreen(false);
  // Fullscreen is left first so that its saved placement applies before a maximized or minimized
  // window is restored.
  if (IsZoomed(m_window) || IsIconic(m_window)) ShowWindow(m_window, SW_RESTORE);
}

SIZE WindowStates::centreOnPointerMonitor(SIZE size) {
  POINT pointer{};
  GetCursorPos(&pointer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT &area = monitor.rcWork;
  const int dpi = static_cast<int>(GetDpiForWindow(m_window));
  // At 144 DPI, 1280 by 764 becomes 1920 by 1146; in a 1920 by 1040 work area the height is
  // clamped to 1040. The call returns 1280 by 693, since 1040 × 96 / 144 = 693.3 rounds down.
  const int width = std::min(scaled(size.cx, m_window), static_cast<int>(area.right - area.left));
  const int height = std::min(scaled(size.cy, m_window), static_cast<int>(area.bottom - area.top));
  SetWindowPos(m_window, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // Back to 96-DPI units, rounded down so that the size scaled again never exceeds the work area.
  return {width * 96 / dpi, height * 96 / dpi};
}

// The message is posted rather than sent, so the call returns before the window handles the close.
void WindowStates::close() { PostMessageW(m_window, WM_CLOSE, 0, 0); }

void WindowStates::startDragging() {
  if (m_fullScreen) return;
  POINT pointer{};
  GetCursorPos(&pointer);
  // Capture is released so that the posted caption press can start the system's move loop. The
  // coordinates pass through SHORT so that negative positions, on monitors left of or above the
  // primary, keep their sign.
  ReleaseCapture();
  PostMessageW(
      m_window, WM_NCLBUTTONDOWN, HTCAPTION,
      MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(pointer.x)), static_cast<WORD>(static_cast<SHORT>(pointer.y))));
}

}  // namespace kestrel::win32
