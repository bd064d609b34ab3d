#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace kestrel::test {

// True when the test runs under Wine rather than Windows. Tests skip what Wine is known not to do
// (and say which limit) instead of pretending it passed.
inline bool runsUnderWine() {
#ifdef _WIN32
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace kestrel::test
