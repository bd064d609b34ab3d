#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace kestrel::host {

// Makes a window's title bar follow the user's app mode: dark when apps use the dark theme.
class TitleBarTheme {
 public:
  // Reads the mode from `key` under the current user (the system's personalisation key unless a
  // test gives its own).
  explicit TitleBarTheme(std::wstring key = kPersonalizeKey);
  virtual ~TitleBarTheme() = default;

  // The theme every window uses unless given another.
  static const TitleBarTheme &system();

  // Sets the title bar's darkness; when the mode cannot be read, the system default stays.
  void apply(HWND window) const;

  static constexpr const wchar_t *kPersonalizeKey =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

 protected:
  // The desktop window manager's immersive dark mode; tests see here what would be set.
  virtual void setDarkMode(HWND window, bool dark) const;

 private:
  std::optional<DWORD> appsUseLightTheme() const;

  std::wstring m_key;
};

}  // namespace kestrel::host
