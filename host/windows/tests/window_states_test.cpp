// The window states on the host's real top-level window (shown, with the stand-in's view in it).
#include "platform/win32_window_states.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>

#include "host_test_support.h"
#include "host_window.h"
#include "stand_in_engine.h"

namespace kestrel::win32 {
namespace {

using host::test::clientOnScreen;
using host::test::clientRect;
using host::test::pumpUntil;
using host::test::windowRect;

class WindowStatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stand_in::resetRecord();
    ASSERT_TRUE(m_host.create(L"kestrel", {10, 10}, {1280, 720}));
    // WindowStates is made only once the window is visible, so every test starts from a shown,
    // normal window.
    ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(window()) != FALSE; }));
    m_states = std::make_unique<WindowStates>(window());
  }

  // What the tests expect at the DPI of the window's monitor, written out for the DPIs they were
  // run at; the sizes are the window's in pixels for 1280 x 764 and 800 x 500 at 96 DPI.
  struct AtDpi {
    UINT dpi;
    int border;
    SIZE startSize;
    SIZE smallSize;
  };
  // Gives null for any DPI without a row; the tests that use it then skip.
  const AtDpi *atDpi() const {
    static constexpr AtDpi kRows[] = {{96, 6, {1280, 764}, {800, 500}}, {144, 9, {1920, 1146}, {1200, 750}}};
    for (const AtDpi &row : kRows) {
      if (row.dpi == GetDpiForWindow(window())) return &row;
    }
    return nullptr;
  }

  HWND window() const { return m_host.handle(); }
  // The view is the window's first child.
  HWND view() const { return GetWindow(window(), GW_CHILD); }
  WindowStates &states() { return *m_states; }
  static SIZE sizeOf(const RECT &r) { return {r.right - r.left, r.bottom - r.top}; }

  host::HostWindow m_host{host::EngineProject::shipped({})};
  std::unique_ptr<WindowStates> m_states;
};

TEST_F(WindowStatesTest, AlwaysOnTopMakesTheWindowTopmostAndBack) {
  // Each direction is set twice, so turning the state on and off again is checked as well.
  for (bool on : {true, false, true, false}) {
    states().setAlwaysOnTop(on);
    EXPECT_EQ((GetWindowLongPtrW(window(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, on);
    EXPECT_EQ(states().isAlwaysOnTop(), on);
  }
}

TEST_F(WindowStatesTest, FullScreenCoversTheMonitorAndLeavingRestoresThePlacement) {
  const RECT before = windowRect(window());
  const LONG_PTR styleBefore = GetWindowLongPtrW(window(), GWL_STYLE);
  states().setFullScreen(true);
  EXPECT_TRUE(states().isFullScreen());
  const RECT monitor = host::test::monitorOf(window()).rcMonitor;
  EXPECT_EQ(windowRect(window()), monitor);
  EXPECT_EQ(clientOnScreen(window()), monitor) << "no frame in fullscreen";
  EXPECT_EQ(clientOnScreen(view()), monitor) << "the content follows";

  states().setFullScreen(false);
  EXPECT_FALSE(states().isFullScreen());
  // Leaving full screen must restore the exact rectangle and style saved on entry.
  EXPECT_EQ(windowRect(window()), before);
  EXPECT_EQ(GetWindowLongPtrW(window(), GWL_STYLE), styleBefore);
}

TEST_F(WindowStatesTest, MaximizeUnmaximizeAndMinimize) {
  const RECT normal = windowRect(window());
  states().maximize();
  EXPECT_TRUE(IsZoomed(window()));
  EXPECT_TRUE(states().isMaximized());
  states().unmaximize();
  EXPECT_FALSE(IsZoomed(window()));
  EXPECT_FALSE(states().isMaximized());
  EXPECT_EQ(windowRect(window()), normal);
  // A second unmaximize on a normal window must not move it.
  states().unmaximize();
  EXPECT_EQ(windowRect(window()), normal) << "unmaximizing a normal window leaves it";
  states().minimize();
  EXPECT_TRUE(IsIconic(window()));
  states().restore();
  EXPECT_FALSE(IsIconic(window()));
  EXPECT_EQ(windowRect(window()), normal);
}

TEST_F(WindowStatesTest, AHiddenFrameLeavesTheWholeWindowToTheClientArea) {
  const RECT framed = clientOnScreen(window());
  EXPECT_NE(framed, windowRect(window())) << "the system frame is there at first";
  states().frame().setHidden(true);
  EXPECT_EQ(clientOnScreen(window()), windowRect(window()));
  EXPECT_EQ(clientOnScreen(view()), windowRect(window()));
  states().frame().setHidden(false);
  EXPECT_EQ(clientOnScreen(window()), framed);
}

TEST_F(WindowStatesTest, AMaximizedWindowWithoutFrameFillsTheWorkArea) {
  states().frame().setHidden(true);
  states().maximize();
  EXPECT_EQ(clientOnScreen(window()), host::test::monitorOf(window()).rcWork);
}

TEST_F(WindowStatesTest, TheEdgesResizeTheWindowWhileTheFrameIsHidden) {
  const AtDpi *expected = atDpi();
  if (!expected) GTEST_SKIP() << "no expectations written for " << GetDpiForWindow(window()) << " DPI";
  states().frame().setHidden(true);
  // The window then covers x 100 to 899 and y 100 to 699.
  SetWindowPos(window(), nullptr, 100, 100, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
  const int b = expected->border;
  struct Case {
    POINT at;  // on the screen; the window covers (100,100)-(900,700)
    LRESULT expected;
  } cases[] = {
      {{100, 100}, HTTOPLEFT},        {{500, 101}, HTTOP},          {{899, 100}, HTTOPRIGHT},
      {{100, 400}, HTLEFT},           {{100 + b - 1, 400}, HTLEFT}, {{100 + b, 400}, HTCLIENT},
      {{500, 400}, HTCLIENT},         {{899, 400}, HTRIGHT},        {{900 - b, 400}, HTRIGHT},
      {{900 - b - 1, 400}, HTCLIENT}, {{100, 699}, HTBOTTOMLEFT},   {{500, 700 - b}, HTBOTTOM},
      {{500, 700 - b - 1}, HTCLIENT}, {{899, 699}, HTBOTTOMRIGHT},  {{50, 50}, HTNOWHERE},
  };
  for (const Case &c : cases) {
    const LPARAM at = MAKELPARAM(c.at.x, c.at.y);
    const LRESULT onWindow = SendMessageW(window(), WM_NCHITTEST, 0, at);
    EXPECT_EQ(onWindow, c.expected) << c.at.x << "," << c.at.y;
    // The view covers the client area and lets the edges through to the window.
    if (c.expected == HTNOWHERE) continue;
    const LRESULT onView = SendMessageW(view(), WM_NCHITTEST, 0, at);
    // The view answers HTTRANSPARENT on the edges so the hit test passes to the window beneath,
    // and HTCLIENT inside.
    EXPECT_EQ(onView, c.expected == HTCLIENT ? HTCLIENT : HTTRANSPARENT) << "view at " << c.at.x << "," << c.at.y;
  }
  states().maximize();
  EXPECT_EQ(SendMessageW(window(), WM_NCHITTEST, 0, MAKELPARAM(0, 0)), HTCLIENT) << "maximized: no resizing";
}

TEST_F(WindowStatesTest, TheMinimumSizeHoldsAtTheWindowsDpi) {
  const AtDpi *expected = atDpi();
  if (!expected) GTEST_SKIP() << "no expectations written for " << GetDpiForWindow(window()) << " DPI";
  // The minimum is given as 1280 x 764 at 96 DPI, so a 400 x 300 request grows to the row's
  // startSize, 1920 x 1146 at 144 DPI.
  states().frame().setMinimumSize({1280, 764});
  SetWindowPos(window(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const SIZE size = sizeOf(windowRect(window()));
  EXPECT_EQ(size.cx, expected->startSize.cx);
  EXPECT_EQ(size.cy, expected->startSize.cy);
}

TEST_F(WindowStatesTest, CentresOnTheMonitorUnderThePointer) {
  const AtDpi *expected = atDpi();
  if (!expected) GTEST_SKIP() << "no expectations written for " << GetDpiForWindow(window()) << " DPI";
  const RECT work = host::test::monitorOf(window()).rcWork;
  SetCursorPos((work.left + work.right) / 2, (work.top + work.bottom) / 2);
  states().centreOnPointerMonitor({800, 500});
  const RECT placed = windowRect(window());
  EXPECT_EQ(placed.right - placed.left, expected->smallSize.cx);
  EXPECT_EQ(placed.bottom - placed.top, expected->smallSize.cy);
  // Equal margins on both sides mean the window is centred in the work area.
  EXPECT_EQ(placed.left - work.left, work.right - placed.right);
  EXPECT_EQ(placed.top - work.top, work.bottom - placed.bottom);
}

// A monitor smaller than the start size (a 1080p panel at 150 % or 200 %) gets a window as large as
// its work area, and the size given back, held as the minimum, lets it stay that small.
TEST_F(WindowStatesTest, AStartSizeLargerThanTheMonitorFitsItsWorkArea) {
  const RECT work = host::test::monitorOf(window()).rcWork;
  SetCursorPos((work.left + work.right) / 2, (work.top + work.bottom) / 2);
  // The requested size is far larger than any work area, so the window is clamped to it, and the
  // size given back is smaller than the request.
  const SIZE given = states().centreOnPointerMonitor({20000, 12000});
  const RECT placed = windowRect(window());
  EXPECT_EQ(placed.left, work.left);
  EXPECT_EQ(placed.top, work.top);
  EXPECT_EQ(placed.right, work.right);
  EXPECT_EQ(placed.bottom, work.bottom);
  EXPECT_LT(given.cx, 20000);
  EXPECT_LT(given.cy, 12000);

  states().frame().setMinimumSize(given);
  SetWindowPos(window(), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const SIZE held = sizeOf(windowRect(window()));
  EXPECT_LE(held.cx, work.right - work.left);
  EXPECT_LE(held.cy, work.bottom - work.top);
  // Converting the size given back into a minimum at the window's DPI can round, so 2 pixels of
  // difference are allowed.
  EXPECT_GE(held.cx, work.right - work.left - 2) << "the minimum is the work area, give or take rounding";
  EXPECT_GE(held.cy, work.bottom - work.top - 2);
}

TEST_F(WindowStatesTest, CloseDestroysTheWindow) {
  states().close();
  // Closing destroys the window only as its messages are handled, so the test pumps until the host
  // reports no handle.
  EXPECT_TRUE(pumpUntil([&] { return m_host.handle() == nullptr; }));
}

// Takes the title-bar presses the window receives, instead of letting them start a move.
LRESULT CALLBACK countCaptionPresses(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                     DWORD_PTR count) {
  // The counter arrives through the subclass reference data; the press is swallowed so no modal
  // move loop starts.
  if (message == WM_NCLBUTTONDOWN && wparam == HTCAPTION) {
    ++*reinterpret_cast<int *>(count);
    return 0;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

TEST_F(WindowStatesTest, DraggingStartsAsAPressOnTheTitleBarExceptInFullScreen) {
  for (bool fullScreen : {false, true}) {
    states().setFullScreen(fullScreen);
    int presses = 0;
    SetWindowSubclass(window(), &countCaptionPresses, 1, reinterpret_cast<DWORD_PTR>(&presses));
    states().startDragging();
    // Queued messages are handled before the subclass is removed, so a press that startDragging
    // posted rather than sent is still counted.
    host::test::pumpPending();
    RemoveWindowSubclass(window(), &countCaptionPresses, 1);
    EXPECT_EQ(presses, fullScreen ? 0 : 1) << (fullScreen ? "fullscreen" : "normal");
  }
}

}  // namespace
}  // namespace kestrel::win32
