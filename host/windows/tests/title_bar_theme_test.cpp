/*
 * Tests the title-bar theme against an AppsUseLightTheme value under a registry key of the test's
 * own in HKEY_CURRENT_USER. storeMode writes that value, a HostWindow created with the theme
 * applies it, and RecordingTheme captures each dark-mode choice instead of changing the window.
 * The fixture deletes the whole test key tree after each test.
 */
#include "title_bar_theme.h"

#include <dwmapi.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host_test_support.h"
#include "host_window.h"
#include "stand_in_engine.h"
#include "wine.h"

namespace kestrel::host {
namespace {

constexpr const wchar_t *kTestKey = L"Software\\Kestrel\\HostTests\\Personalize";

// Reads the mode from a key of the test's own and notes what it would set.
class RecordingTheme : public TitleBarTheme {
 public:
  RecordingTheme() : TitleBarTheme(kTestKey) {}
  mutable std::vector<bool> darkModes;

 protected:
  void setDarkMode(HWND, bool dark) const override { darkModes.push_back(dark); }
};

// The value under the test key: a DWORD, a text, or none.
void storeMode(std::optional<DWORD> value, const wchar_t *text = nullptr) {
  // The old value is removed first, so a case that stores nothing starts with no value, and a text
  // case does not keep an earlier DWORD.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kTestKey, L"AppsUseLightTheme");
  if (value)
    RegSetKeyValueW(HKEY_CURRENT_USER, kTestKey, L"AppsUseLightTheme", REG_DWORD, &*value, sizeof(DWORD));
  else if (text)
    RegSetKeyValueW(HKEY_CURRENT_USER, kTestKey, L"AppsUseLightTheme", REG_SZ, text,
                    static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}

class TitleBarThemeTest : public ::testing::Test {
 protected:
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Kestrel\\HostTests"); }
};

TEST_F(TitleBarThemeTest, FollowsTheAppModeWhenCreatedAndWhenTheColoursChange) {
  // 0 means dark and any other number means light; with no value, or a text value, the theme sets
  // nothing.
  struct Case {
    const char *what;
    std::optional<DWORD> value;
    const wchar_t *text;
    std::vector<bool> expected;
  } cases[] = {
      {"dark apps (0)", 0, nullptr, {true}},
      {"light apps (1)", 1, nullptr, {false}},
      {"any other number", 2, nullptr, {false}},
      {"no value", std::nullopt, nullptr, {}},
      {"a text instead of a number", std::nullopt, L"0", {}},
  };
  for (const Case &c : cases) {
    storeMode(c.value, c.text);
    const RecordingTheme theme;
    stand_in::resetRecord();
    HostWindow window(EngineProject::shipped({}), theme);
    ASSERT_TRUE(window.create(L"kestrel", {10, 10}, {1280, 720}));
    EXPECT_EQ(theme.darkModes, c.expected) << c.what << ", after creation";

    // The user switches to dark apps while the window is open.
    storeMode(0);
    theme.darkModes.clear();
    // Sent synchronously, so the theme has run by the time SendMessageW returns.
    SendMessageW(window.handle(), WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
    EXPECT_EQ(theme.darkModes, std::vector<bool>{true}) << c.what << ", after the colours changed";
  }
}

TEST_F(TitleBarThemeTest, SetsTheDesktopWindowManagersDarkModeAttribute) {
  storeMode(0);
  const TitleBarTheme theme(kTestKey);
  HostWindow window(EngineProject::shipped({}), theme);
  ASSERT_TRUE(window.create(L"kestrel", {10, 10}, {1280, 720}));
  BOOL dark = FALSE;
  // Reads back the attribute the real theme sets, so TRUE shows the dark mode reached the window
  // manager.
  const HRESULT read = DwmGetWindowAttribute(window.handle(), 20, &dark, sizeof(dark));
  if (FAILED(read) && kestrel::test::runsUnderWine())
    GTEST_SKIP() << "Wine's DwmGetWindowAttribute and DwmSetWindowAttribute are stubs (attribute 20 unknown)";
  ASSERT_TRUE(SUCCEEDED(read));
  EXPECT_EQ(dark, TRUE);
}

}  // namespace
}  // namespace kestrel::host
