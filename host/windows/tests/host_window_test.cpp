// The host window with the stand-in engine, in this process: real windows, real messages.
#include "host_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_test_support.h"
#include "main_window.h"
#include "stand_in_engine.h"
#include "wine.h"

namespace kestrel::host {
namespace {

using test::clientRect;
using test::pumpUntil;
using test::ScopedEnvironment;
using test::windowRect;

// Each test starts with a fresh stand_in record, so frames, font reloads and plugins from one test
// do not leak into the next.
class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { stand_in::resetRecord(); }
  static EngineProject project() { return EngineProject::shipped({}); }
};

// Notes how many frames the engine had drawn when the window was shown.
class WatchedHostWindow : public HostWindow {
 public:
  WatchedHostWindow() : HostWindow(EngineProject::shipped({})) {}
  // One entry each time WM_SHOWWINDOW shows the window (wparam nonzero), holding the frames drawn
  // at that moment.
  std::vector<int> framesWhenShown;
  bool closeWhenShown = false;

 protected:
  LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_SHOWWINDOW && wparam) {
      framesWhenShown.push_back(stand_in::record().framesDrawn);
      // The close is queued, not sent, so it is handled after this show, from the message loop
      // that runMainWindow runs.
      if (closeWhenShown) PostMessageW(window, WM_CLOSE, 0, 0);
    }
    // Forwarding keeps HostWindow's handling, including offering the message to the engine first.
    return HostWindow::handleMessage(window, message, wparam, lparam);
  }
};

// Lets the window be larger than the screen, which is smaller than a window at 144 DPI here.
class RoomyHostWindow : public HostWindow {
 public:
  RoomyHostWindow() : HostWindow(EngineProject::shipped({})) {}

 protected:
  LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_GETMINMAXINFO) {
      // Raises the largest tracking size, so a rectangle suggested for a higher DPI is not cut to
      // the screen. Returning 0 skips HostWindow's handling of this message.
      reinterpret_cast<MINMAXINFO *>(lparam)->ptMaxTrackSize = {4096, 4096};
      return 0;
    }
    return HostWindow::handleMessage(window, message, wparam, lparam);
  }
};

// The first child window; the tests expect the engine's view to be it.
HWND contentOf(HWND window) { return GetWindow(window, GW_CHILD); }

// The window must be hidden when create returns and become visible only through the first-frame
// callback, after messages are run.
TEST_F(HostWindowTest, StaysHiddenUntilTheEnginesFirstFrameThenShows) {
  struct Case {
    const wchar_t *early;
    int framesWhenShown;
  } cases[] = {
      {L"", 1},   // the first frame comes from the message loop
      {L"1", 2},  // the first frame was drawn before the host asked: the forced one shows the window
  };
  for (const Case &c : cases) {
    ScopedEnvironment early(L"KESTREL_STAND_IN_EARLY", c.early);
    // The record is reset for each case, since SetUp runs only once for the whole test.
    stand_in::resetRecord();
    WatchedHostWindow window;
    ASSERT_TRUE(window.create(L"kestrel", {10, 10}, {1280, 720}));
    EXPECT_FALSE(IsWindowVisible(window.handle()));
    // Before any messages run, the frame count is one below the frame that shows the window: 0
    // normally, but 1 when a frame was already drawn during creation.
    EXPECT_EQ(stand_in::record().framesDrawn, c.framesWhenShown - 1);
    ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(window.handle()) != FALSE; }));
    EXPECT_EQ(window.framesWhenShown, std::vector<int>{c.framesWhenShown});
  }
}

// What each new host window asks the system for, before the system caps it to the screen (the
// test screen is smaller than a window at 144 DPI).
class CreationWatch {
 public:
  // The hook procedure gets no context, so the vector is published through the static pointer. The
  // hook covers this thread only, so only windows created here are seen.
  CreationWatch() {
    s_asked = &m_asked;
    m_hook = SetWindowsHookExW(WH_CBT, &CreationWatch::hook, nullptr, GetCurrentThreadId());
  }
  // The hook is removed before the pointer is cleared, so no late call writes into a destroyed
  // vector.
  ~CreationWatch() {
    UnhookWindowsHookEx(m_hook);
    s_asked = nullptr;
  }
  CreationWatch(const CreationWatch &) = delete;
  CreationWatch &operator=(const CreationWatch &) = delete;
  const std::vector<RECT> &asked() const { return m_asked; }

 private:
  // HCBT_CREATEWND fires before the window exists, with the x, y, cx and cy given to
  // CreateWindowEx. This records the request before the system limits it.
  static LRESULT CALLBACK hook(int code, WPARAM wparam, LPARAM lparam) {
    if (code == HCBT_CREATEWND && s_asked) {
      const CREATESTRUCTW *create = reinterpret_cast<CBT_CREATEWNDW *>(lparam)->lpcs;
      // lpszClass may be an atom, which cannot be read as a string; only windows of Win32Window's
      // class are recorded.
      if (!IS_INTRESOURCE(create->lpszClass) && std::wstring(create->lpszClass) == Win32Window::kClassName)
        s_asked->push_back({create->x, create->y, create->x + create->cx, create->y + create->cy});
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }

  // A single slot for the whole program, so only one CreationWatch may be alive at a time.
  static inline std::vector<RECT> *s_asked = nullptr;
  std::vector<RECT> m_asked;
  HHOOK m_hook = nullptr;
};

// Origin and size are scaled by dpi/96 and truncated. At 120: 10*1.25 = 12.5 gives 12, 1280*1.25 =
// 1600 gives right 1612, and 720*1.25 = 900 gives bottom 912. At 144: 15, then 15+1920 = 1935 and
// 15+1080 = 1095.
TEST_F(HostWindowTest, ScalesOriginAndSizeWithTheMonitorsDpi) {
  struct Case {
    int dpi;
    RECT expected;
  } cases[] = {
      {96, {10, 10, 1290, 730}},
      {120, {12, 12, 1612, 912}},  // 12.5 truncated to 12
      {144, {15, 15, 1935, 1095}},
  };
  for (const Case &c : cases) {
    ScopedEnvironment dpi(L"KESTREL_STAND_IN_DPI", std::to_wstring(c.dpi));
    // The watch is made before the window so its creation is seen, and a new one is made for each
    // case, so exactly one rectangle is expected.
    const CreationWatch watch;
    HostWindow window(project());
    ASSERT_TRUE(window.create(L"kestrel", {10, 10}, {1280, 720}));
    EXPECT_EQ(watch.asked(), std::vector<RECT>{c.expected}) << "at " << c.dpi << " DPI";
  }
}

// Without the knob the stand-in asks the system, which takes the DPI from the user's LogPixels
// (96 when it is not set). Windows 10 keeps per-monitor scaling elsewhere, so there the case needs
// the value set.
TEST_F(HostWindowTest, TakesTheDpiOfTheSystemSetting) {
  DWORD logPixels = 96;
  DWORD size = sizeof(logPixels);
  // Under Wine a missing value does not skip; logPixels keeps its initial 96 and the 96 case runs.
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"LogPixels", RRF_RT_REG_DWORD, nullptr, &logPixels,
                   &size) != ERROR_SUCCESS &&
      !kestrel::test::runsUnderWine())
    GTEST_SKIP() << "no LogPixels value: the scaling comes from the per-monitor settings";
  struct Case {
    DWORD logPixels;
    RECT expected;
  } cases[] = {{96, {10, 10, 1290, 730}}, {144, {15, 15, 1935, 1095}}};
  const Case *match = nullptr;
  for (const Case &c : cases) {
    // Only 96 and 144 have rectangles written; any other value skips the test below.
    if (c.logPixels == logPixels) match = &c;
  }
  if (!match) GTEST_SKIP() << "no expectation written for LogPixels " << logPixels;
  const CreationWatch watch;
  HostWindow window(project());
  ASSERT_TRUE(window.create(L"kestrel", {10, 10}, {1280, 720}));
  EXPECT_EQ(watch.asked(), std::vector<RECT>{match->expected}) << "LogPixels " << logPixels;
}

// runMainWindow returns only after its loop ends. Closing destroys the window, so handle() is
// null, and the single entry shows the close came from the first show.
TEST_F(HostWindowTest, TheMainWindowsLoopEndsWhenTheWindowCloses) {
  WatchedHostWindow window;
  window.closeWhenShown = true;
  EXPECT_TRUE(runMainWindow(window));
  EXPECT_EQ(window.handle(), nullptr);
  EXPECT_EQ(window.framesWhenShown.size(), 1u);
}

// A window whose creation the system refuses (WM_CREATE answered with -1).
class RefusedWindow : public Win32Window {
 protected:
  LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    // Answering -1 makes CreateWindowEx fail, so create returns false and runMainWindow never
    // enters its loop.
    if (message == WM_CREATE) return -1;
    return Win32Window::handleMessage(window, message, wparam, lparam);
  }
};

TEST_F(HostWindowTest, TheMainWindowFailsWhenTheNativeWindowCannotBeMade) {
  RefusedWindow window;
  EXPECT_FALSE(runMainWindow(window));
  EXPECT_EQ(window.handle(), nullptr);
}

// A missing engine or view makes onCreated return false before plugins are registered or the
// first-frame callback is set. So creation fails, the error line is printed, nothing is shown and
// no plugin is registered.
TEST_F(HostWindowTest, CreationFailsAndNothingIsShownWithoutEngineOrView) {
  for (const wchar_t *part : {L"engine", L"view"}) {
    ScopedEnvironment fail(L"KESTREL_STAND_IN_FAIL", part);
    stand_in::resetRecord();
    HostWindow window(project());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(window.create(L"kestrel", {10, 10}, {1280, 720})) << test::narrow(part);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Failed to create view controller.\n") << test::narrow(part);
    // Queued messages are run first, so a show that could only come from a message would already
    // have happened before visibility is checked.
    test::pumpPending();
    EXPECT_FALSE(IsWindowVisible(window.handle())) << test::narrow(part);
    EXPECT_TRUE(stand_in::record().registeredPlugins.empty()) << test::narrow(part);
  }
}

// WM_DPICHANGED carries the suggested window rectangle in lparam. The window must answer 0 and
// take that rectangle exactly, 40+1920 = 1960 by 50+1080 = 1130.
TEST_F(HostWindowTest, MovesToTheRectangleSuggestedWhenTheDpiChanges) {
  RoomyHostWindow window;
  ASSERT_TRUE(window.create(L"kestrel", {10, 10}, {1280, 720}));
  RECT suggested{40, 50, 40 + 1920, 50 + 1080};
  EXPECT_EQ(SendMessageW(window.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)),
            0);
  EXPECT_EQ(windowRect(window.handle()), (RECT{40, 50, 1960, 1130}));
}

// The view must be a child of the window, hold the focus after creation, and keep matching the
// client area on screen after each resize, including sizes below the default.
TEST_F(HostWindowTest, TheViewIsAChildFillingTheClientArea) {
  HostWindow window(project());
  ASSERT_TRUE(window.create(L"kestrel", {10, 10}, {1280, 720}));
  const HWND view = contentOf(window.handle());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(GetAncestor(view, GA_PARENT), window.handle());
  EXPECT_NE(GetWindowLongPtrW(view, GWL_STYLE) & WS_CHILD, 0);
  EXPECT_EQ(GetFocus(), view);
  const SIZE sizes[] = {{1280, 720}, {800, 600}, {1600, 900}, {300, 200}};
  for (const SIZE &size : sizes) {
    SetWindowPos(window.handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(test::clientOnScreen(view), test::clientOnScreen(window.handle())) << size.cx << "x" << size.cy;
    // Matching rectangles alone would pass with an empty view, so its width must also be positive.
    EXPECT_GT(clientRect(view).right, 0) << size.cx << "x" << size.cy;
  }
}

// While minimised the window's client area is not used for the view, whose size must stay as it
// was. On restore the view must fill the client area again.
TEST_F(HostWindowTest, TheViewKeepsItsSizeWhileTheWindowIsMinimised) {
  HostWindow window(project());
  ASSERT_TRUE(window.create(L"kestrel", {10, 10}, {800, 600}));
  window.show();
  const HWND view = contentOf(window.handle());
  const RECT before = clientRect(view);
  ASSERT_GT(before.right, 0);
  ShowWindow(window.handle(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window.handle()));
  EXPECT_EQ(clientRect(view).right, before.right);
  EXPECT_EQ(clientRect(view).bottom, before.bottom);
  ShowWindow(window.handle(), SW_RESTORE);
  EXPECT_EQ(test::clientOnScreen(view), test::clientOnScreen(window.handle()));
  EXPECT_EQ(clientRect(view).right, clientRect(window.handle()).right);
}

TEST_F(HostWindowTest, OffersMessagesToTheEngineFirst) {
  struct Case {
    const wchar_t *consumed;
    LRESULT result;
    int fontReloads;
  } cases[] = {
      {L"", 0, 1},                            // nothing consumed: the host reloads the fonts
      {L"29", stand_in::kConsumedResult, 0},  // WM_FONTCHANGE (29) consumed by the engine
      {L"5", 0, 1},                           // only WM_SIZE (5) consumed
  };
  for (const Case &c : cases) {
    ScopedEnvironment consume(L"KESTREL_STAND_IN_CONSUME", c.consumed);
    stand_in::resetRecord();
    HostWindow window(project());
    ASSERT_TRUE(window.create(L"kestrel", {10, 10}, {1280, 720}));
    // SendMessageW returns what handleMessage returned: the engine's result when it consumed the
    // message, otherwise the base class's answer, which is 0 here.
    EXPECT_EQ(SendMessageW(window.handle(), WM_FONTCHANGE, 0, 0), c.result) << "consumed: " << test::narrow(c.consumed);
    EXPECT_EQ(stand_in::record().fontReloads, c.fontReloads) << "consumed: " << test::narrow(c.consumed);
  }
}

// The order must match kNativePlugins, since registerNativePlugins walks that array front to back.
TEST_F(HostWindowTest, RegistersTheNativePluginsInOrder) {
  HostWindow window(project());
  ASSERT_TRUE(window.create(L"kestrel", {10, 10}, {1280, 720}));
  const std::vector<std::string> expected = {"file_picker",   "web_view",      "device_identifier", "player_libraries",
                                             "video_view",    "permissions",   "screen_info",       "url_launcher",
                                             "system_volume", "window_manager"};
  EXPECT_EQ(stand_in::record().registeredPlugins, expected);
}

// The class is looked up in the executable's own module, where Win32Window registers it.
bool classRegistered() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  return GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::kClassName, &windowClass) != FALSE;
}

// The class must appear with the first window object, outlive the inner one, and be gone once the
// last object is destroyed.
TEST_F(HostWindowTest, TheWindowClassLivesAsLongAsTheWindowObjects) {
  // This requires every earlier test's windows to have left the class unregistered.
  ASSERT_FALSE(classRegistered());
  {
    HostWindow first(project());
    ASSERT_TRUE(first.create(L"kestrel", {10, 10}, {1280, 720}));
    EXPECT_TRUE(classRegistered());
    {
      HostWindow second(project());
      ASSERT_TRUE(second.create(L"kestrel", {10, 10}, {1280, 720}));
    }
    EXPECT_TRUE(classRegistered()) << "one window object remains";
  }
  EXPECT_FALSE(classRegistered());
}

}  // namespace
}  // namespace kestrel::host
