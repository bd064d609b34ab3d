/*
 * Reads the current user's AppsUseLightTheme registry value from the key given at construction,
 * and turns the window manager's immersive dark mode on when it is zero. Each call to apply reads
 * the value anew, so one theme object serves every window, and a value that cannot be read leaves
 * the window untouched.
 */
#include "title_bar_theme.h"

#include <dwmapi.h>

#include <utility>

namespace kestrel::host {
namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers do not name it.
constexpr DWORD kImmersiveDarkMode = 20;
}  // namespace

TitleBarTheme::TitleBarTheme(std::wstring key) : m_key(std::move(key)) {}

const TitleBarTheme &TitleBarTheme::system() {
  // Built on first use with the default personalisation key and shared for the rest of the
  // program.
  static const TitleBarTheme theme;
  return theme;
}

void TitleBarTheme::apply(HWND window) const {
  if (const std::optional<DWORD> light = appsUseLightTheme()) setDarkMode(window, *light == 0);
}

void TitleBarTheme::setDarkMode(HWND window, bool dark) const {
  const BOOL value = dark ? TRUE : FALSE;
  DwmSetWindowAttribute(window, kImmersiveDarkMode, &value, sizeof(value));
}

std::optional<DWORD> TitleBarTheme::appsUseLightTheme() const {
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, m_key.c_str(), L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

}  // namespace kestrel::host
