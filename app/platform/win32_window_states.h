#pragma once

#include <windows.h>

#include <vector>

namespace kestrel::win32 {

// The frame of a top-level window. Hidden, the system title bar and borders go (the client area
// is the whole window) and the edges still resize the window: hit tests there answer the
// resize codes, also through the content windows that cover them.
class WindowFrame {
 public:
  explicit WindowFrame(HWND window);
  ~WindowFrame();
  WindowFrame(const WindowFrame &) = delete;
  WindowFrame &operator=(const WindowFrame &) = delete;

  void setHidden(bool hidden);
  bool isHidden() const { return m_hidden; }
  // The smallest size the user can give the window, in 96-DPI units; 0 by 0 for none.
  void setMinimumSize(SIZE size) { m_minimumSize = size; }

  // Width of the band along each edge that resizes the window, in 96-DPI units.
  static constexpr int kResizeBorder = 6;

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                     DWORD_PTR self);
  static LRESULT CALLBACK contentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                      DWORD_PTR self);
  LRESULT hitTest(POINT screen) const;
  void coverMaximizedFrame(RECT &proposed) const;
  void watchContent();
  void forgetContent(HWND content);

  HWND m_window;
  bool m_hidden = false;
  SIZE m_minimumSize{0, 0};
  std::vector<HWND> m_content;
};

// The states of a top-level window that the application's own title bar controls.
class WindowStates {
 public:
  explicit WindowStates(HWND window);

  HWND window() const { return m_window; }
  WindowFrame &frame() { return m_frame; }

  void setAlwaysOnTop(bool on);
  bool isAlwaysOnTop() const;
  // Fullscreen covers the whole monitor without frame; leaving it restores the placement and
  // style the window had.
  void setFullScreen(bool on);
  bool isFullScreen() const { return m_fullScreen; }
  bool isMaximized() const;
  void maximize();
  void unmaximize();
  void minimize();
  // Out of fullscreen, maximized and minimized, back to the normal placement.
  void restore();
  // Sizes the window (96-DPI units) and centres it on the monitor under the pointer; a monitor
  // whose work area is smaller gets a window as large as the work area. Gives the size given, in
  // 96-DPI units.
  SIZE centreOnPointerMonitor(SIZE size);
  void close();
  // Starts moving the window with the pointer, as a press on a title bar does; not in fullscreen.
  void startDragging();

 private:
  HWND m_window;
  WindowFrame m_frame;
  bool m_fullScreen = false;
  WINDOWPLACEMENT m_placement{};
  LONG_PTR m_style = 0;
};

}  // namespace kestrel::win32
