#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace kestrel::host::test {

// Runs the thread's messages until `done` holds or `timeout` passed; true when it held.
inline bool pumpUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

// Runs the messages already queued for the thread.
inline void pumpPending() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Sets an environment variable of the process (and the programs it starts) for a scope.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t *name, const std::wstring &value) : m_name(name) {
    wchar_t old[1024];
    const DWORD length = GetEnvironmentVariableW(name, old, 1024);
    if (length > 0 && length < 1024) m_old = std::wstring(old, length);
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedEnvironment() { SetEnvironmentVariableW(m_name.c_str(), m_old ? m_old->c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment &) = delete;
  ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

 private:
  std::wstring m_name;
  std::optional<std::wstring> m_old;
};

// ASCII of a wide text, for failure messages.
inline std::string narrow(const std::wstring &text) {
  std::string ascii;
  for (wchar_t c : text) ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return ascii;
}

inline RECT windowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

inline RECT clientRect(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

// The screen rectangle of a window's client area.
inline RECT clientOnScreen(HWND window) {
  RECT rect = clientRect(window);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&rect), 2);
  return rect;
}

inline MONITORINFO monitorOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info;
}

}  // namespace kestrel::host::test

// Readable rectangles in failures.
inline bool operator==(const RECT &a, const RECT &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream &operator<<(std::ostream &out, const RECT &r) {
  return out << '(' << r.left << ',' << r.top << ")-(" << r.right << ',' << r.bottom << ')';
}
