#pragma once

#include <windows.h>

#include <string>

#include "title_bar_theme.h"

namespace kestrel::host {

// A top-level window bound to one native window, sized for the DPI of the monitor it opens on,
// that can hold one content window (the engine's view) filling its client area.
class Win32Window {
 public:
  struct Point {
    int x;
    int y;
  };
  struct Size {
    int width;
    int height;
  };

  explicit Win32Window(const TitleBarTheme &theme = TitleBarTheme::system());
  virtual ~Win32Window();
  Win32Window(const Win32Window &) = delete;
  Win32Window &operator=(const Win32Window &) = delete;

  // Makes the native window, hidden, with origin and size given in 96-DPI units. False when the
  // window cannot be made or onCreated refuses it.
  bool create(const std::wstring &title, Point origin, Size size);
  void show();
  // Makes `content` a child filling the client area and gives it the keyboard focus.
  void attachContent(HWND content);
  RECT clientArea() const;
  HWND handle() const { return m_window; }
  // Destroying the native window then ends the thread's message loop.
  void setQuitOnClose(bool quitOnClose) { m_quitOnClose = quitOnClose; }

  static constexpr const wchar_t *kClassName = L"KestrelHostWindow";

 protected:
  virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // Called once the native window exists; false makes create fail.
  virtual bool onCreated() { return true; }
  // Called when the native window goes away.
  virtual void onDestroyed() {}

  // Destroys the native window, if any (onDestroyed runs on the way).
  void destroy();

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void fitContent(UINT flags = 0);
  static void registerClass();
  static void unregisterClass();

  const TitleBarTheme &m_theme;
  HWND m_window = nullptr;
  HWND m_content = nullptr;
  bool m_quitOnClose = false;
};

}  // namespace kestrel::host
