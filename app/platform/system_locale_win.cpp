/*
 * Reads the user's default locale name from Windows and returns it as UTF-8, or nothing when the
 * call fails or gives an empty name.
 */
#include <windows.h>

#include "platform/system_locale.h"
#include "platform/windows_text.h"

namespace kestrel {

std::optional<std::string> systemLocaleName() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  const int length = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  if (length <= 1) return std::nullopt;  // the count includes the terminating zero
  return windows_text::toUtf8(std::wstring_view(name, static_cast<size_t>(length - 1)));
}

}  // namespace kestrel
