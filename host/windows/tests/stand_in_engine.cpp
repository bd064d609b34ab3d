/*
 * Implements the engine's C interface in plain Win32 so the host can be tested without the real
 * engine. Engines and view controllers are heap objects handed out through the interface's pointer
 * types; a view is a child window painted one colour, and each requested frame is drawn from a
 * posted message and then reported once through the engine's next-frame callback. Calls that
 * matter append to one process-wide Record and, when a log file is named in the environment, write
 * one line to that file. The environment is read again at each call, so a test can change a knob
 * between calls.
 */
#include "stand_in_engine.h"

#include <windows.h>

#include <shellscalingapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "engine/kestrel_engine.h"

struct KestrelMessenger {};

struct KestrelPluginRegistrar {
  std::string pluginName;
};

struct KestrelEngine {
  KestrelNextFrameCallback nextFrame = nullptr;
  void *nextFrameContext = nullptr;
  std::map<std::string, KestrelPluginRegistrar> registrars;
  KestrelMessenger messenger;
};

// framePending is true from a frame request until that frame is drawn, so further requests in
// between post no second message.
struct KestrelView {
  HWND window = nullptr;
  bool framePending = false;
};

// The controller holds its view by value, so the view pointer handed out stays valid exactly as
// long as the controller.
struct KestrelViewController {
  KestrelEngine *engine = nullptr;
  KestrelView view;
};

namespace kestrel::stand_in {
namespace {

constexpr UINT kDrawFrame = WM_APP + 1;
constexpr const wchar_t *kViewClass = L"KestrelStandInView";
constexpr COLORREF kViewColour = RGB(0x01, 0x15, 0x26);

// Shared by every engine and controller in the process; resetRecord clears it between tests.
Record g_record;

// Gives nothing when the variable is unset, empty or too long: GetEnvironmentVariableW returns the
// size it needs, terminator included, when the value does not fit. For example, a 1024-character
// value needs 1025, and 1025 >= 1024 rejects it.
std::optional<std::wstring> knob(const wchar_t *name) {
  wchar_t value[1024];
  const DWORD length = GetEnvironmentVariableW(name, value, 1024);
  if (length == 0 || length >= 1024) return std::nullopt;
  return std::wstring(value, length);
}

void log(const std::string &line) {
  const std::optional<std::wstring> path = knob(L"KESTREL_STAND_IN_LOG");
  if (!path) return;
  // The file is opened in binary append mode and closed after each line, so every line is on disk,
  // ending in a bare LF, before the call returns, and a reader in another process sees whole
  // lines.
  if (std::FILE *file = _wfopen(path->c_str(), L"ab")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

// Compares the whole value: "engine" fails only the engine, "view" only the view, and an unset
// variable fails neither.
bool fails(const wchar_t *part) { return knob(L"KESTREL_STAND_IN_FAIL") == std::wstring(part); }

void drawFrame(KestrelViewController &controller) {
  KestrelView &view = controller.view;
  // Cleared before the callback runs, so a frame requested from inside the callback posts a new
  // message instead of being dropped.
  view.framePending = false;
  RECT area;
  GetClientRect(view.window, &area);
  HDC dc = GetDC(view.window);
  HBRUSH brush = CreateSolidBrush(kViewColour);
  FillRect(dc, &area, brush);
  DeleteObject(brush);
  ReleaseDC(view.window, dc);
  ++g_record.framesDrawn;
  log("frame");
  KestrelEngine &engine = *controller.engine;
  // The callback is taken out before it is called, so it fires once for each time it is set, and
  // it may set a new one for the next frame.
  if (KestrelNextFrameCallback callback = std::exchange(engine.nextFrame, nullptr)) callback(engine.nextFrameContext);
}

void requestFrame(KestrelViewController &controller) {
  // While a frame is pending, further requests are dropped; the one posted message draws once.
  if (std::exchange(controller.view.framePending, true)) return;
  PostMessageW(controller.view.window, kDrawFrame, 0, 0);
}

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCCREATE carries the controller passed to CreateWindowExW; stored in GWLP_USERDATA, it lets
  // later messages find the controller. Messages before it see a null controller and fall to the
  // default handling.
  if (message == WM_NCCREATE) {
    const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto *controller = reinterpret_cast<KestrelViewController *>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == kDrawFrame && controller) {
    drawFrame(*controller);
    return 0;
  }
  // A repaint fills only the invalid rectangle and is not counted or logged as a frame; only
  // kDrawFrame draws frames.
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HBRUSH brush = CreateSolidBrush(kViewColour);
    FillRect(dc, &paint.rcPaint, brush);
    DeleteObject(brush);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void registerViewClass() {
  WNDCLASSEXW viewClass{};
  viewClass.cbSize = sizeof(viewClass);
  // An already registered class is kept, so any number of view controllers can be created.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kViewClass, &viewClass)) return;
  viewClass.lpfnWndProc = viewProc;
  viewClass.hInstance = GetModuleHandleW(nullptr);
  viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  viewClass.lpszClassName = kViewClass;
  RegisterClassExW(&viewClass);
}

// Used for every plugin that has a name; it records and logs the registrar's name.
void recordRegistration(KestrelPluginRegistrarRef registrar) {
  if (!registrar) return;
  g_record.registeredPlugins.push_back(registrar->pluginName);
  log("plugin " + registrar->pluginName);
}

}  // namespace

const Record &record() { return g_record; }

void resetRecord() { g_record = {}; }

}  // namespace kestrel::stand_in

using namespace kestrel::stand_in;

extern "C" {

KestrelEngineRef kestrel_engine_create(const KestrelEngineProject *project) {
  // The check comes before any logging, so a failed engine leaves the log empty. entry_arguments
  // must hold entry_argument_count strings.
  if (!project || fails(L"engine")) return nullptr;
  for (int i = 0; i < project->entry_argument_count; ++i) {
    g_record.entryArguments.emplace_back(project->entry_arguments[i]);
    log(std::string("argument ") + project->entry_arguments[i]);
  }
  return new KestrelEngine;
}

void kestrel_engine_destroy(KestrelEngineRef engine) { delete engine; }

KestrelPluginRegistrarRef kestrel_engine_get_plugin_registrar(KestrelEngineRef engine, const char *plugin_name) {
  if (!engine) {
    std::fputs(KESTREL_ENGINE_NOT_RUNNING_MESSAGE, stderr);
    return nullptr;
  }
  // operator[] creates the registrar on the first request for a name and returns the same one
  // after that; the pointer stays valid because map nodes do not move.
  KestrelPluginRegistrar &registrar = engine->registrars[plugin_name];
  registrar.pluginName = plugin_name;
  return &registrar;
}

KestrelMessengerRef kestrel_engine_get_messenger(KestrelEngineRef engine) {
  return engine ? &engine->messenger : nullptr;
}

void kestrel_engine_set_next_frame_callback(KestrelEngineRef engine, KestrelNextFrameCallback callback, void *context) {
  engine->nextFrame = callback;
  engine->nextFrameContext = context;
}

void kestrel_engine_reload_system_fonts(KestrelEngineRef) {
  ++g_record.fontReloads;
  log("fonts");
}

KestrelViewControllerRef kestrel_view_controller_create(int width, int height, KestrelEngineRef engine) {
  if (!engine || fails(L"view")) return nullptr;
  registerViewClass();
  // When window creation fails, the controller is freed and the engine is left to the caller.
  auto *controller = new KestrelViewController{engine, {}};
  // Made under the message-only parent, as a child, until the host gives it its own parent.
  controller->view.window = CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height,
                                            HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), controller);
  if (!controller->view.window) {
    delete controller;
    return nullptr;
  }
  // With "1", the first frame is drawn synchronously during creation, before the host could set a
  // next-frame callback. Otherwise it is drawn when the message loop takes the posted kDrawFrame.
  if (knob(L"KESTREL_STAND_IN_EARLY") == std::wstring(L"1"))
    drawFrame(*controller);
  else
    requestFrame(*controller);
  return controller;
}

void kestrel_view_controller_destroy(KestrelViewControllerRef controller) {
  DestroyWindow(controller->view.window);
  // The controller owns its engine: destroying the controller deletes the engine too.
  delete controller->engine;
  delete controller;
}

KestrelEngineRef kestrel_view_controller_get_engine(KestrelViewControllerRef controller) { return controller->engine; }

KestrelViewRef kestrel_view_controller_get_view(KestrelViewControllerRef controller) { return &controller->view; }

void kestrel_view_controller_force_redraw(KestrelViewControllerRef controller) { requestFrame(*controller); }

bool kestrel_view_controller_handle_top_level_window_message(KestrelViewControllerRef, KestrelNativeWindow,
                                                             unsigned int message, uintptr_t, intptr_t,
                                                             intptr_t *result) {
  const std::optional<std::wstring> consumed = knob(L"KESTREL_STAND_IN_CONSUME");
  // The value is read as a decimal message number; text that does not parse gives 0.
  if (!consumed || std::wcstoul(consumed->c_str(), nullptr, 10) != message) return false;
  *result = kConsumedResult;
  return true;
}

KestrelNativeWindow kestrel_view_get_native_window(KestrelViewRef view) {
  return reinterpret_cast<KestrelNativeWindow>(view->window);
}

unsigned int kestrel_get_dpi_for_monitor(intptr_t monitor) {
  if (const std::optional<std::wstring> dpi = knob(L"KESTREL_STAND_IN_DPI"))
    return static_cast<unsigned int>(std::wcstoul(dpi->c_str(), nullptr, 10));
  UINT x = 96;
  UINT y = 96;
  if (FAILED(GetDpiForMonitor(reinterpret_cast<HMONITOR>(monitor), MDT_EFFECTIVE_DPI, &x, &y))) return 96;
  return y;
}

// Everything is written through the C runtime's streams, which the host has reopened.
void kestrel_resync_output_streams(void) {}

KestrelPluginRegistrationFunction kestrel_plugin_registration_function(const char *plugin_name) {
  return plugin_name ? &recordRegistration : nullptr;
}

}  // extern "C"
