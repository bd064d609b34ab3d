// The engine library's C interface over the real app module, headless.
#include "engine/kestrel_engine.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <set>
#include <string>

#include "my_app.h"
#include "platform/window_manager.h"
#include "support.h"

namespace kestrel {
namespace {

using testing::waitUntil;

// Builds an engine from relative data paths, an empty entry point and one entry argument; the
// tests that hand it to a view controller destroy only the controller.
KestrelEngineRef createEngine() {
  const char *arguments[] = {"\xE9\xA2\x91\xE9\x81\x93"};
  const KestrelEngineProject project{"data\\app_assets", "data\\icudtl.dat", "data\\app.so", "", 1, arguments};
  return kestrel_engine_create(&project);
}

// Maps the view's native window id back to its QWidget, or null when no widget has that id.
QWidget *viewWidget(KestrelViewControllerRef controller) {
  return QWidget::find(static_cast<WId>(kestrel_view_get_native_window(kestrel_view_controller_get_view(controller))));
}

// Counts the paints of one window's widgets.
class PaintCounter : public QObject {
 public:
  // Installed on the whole application, so paints of every child widget pass through the filter.
  explicit PaintCounter(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *widget = qobject_cast<QWidget *>(watched);
    // window() gives the top-level widget, so a paint of any widget inside m_window counts.
    if (event->type() == QEvent::Paint && widget && widget->window() == m_window) ++paints;
    // Returns false so every event still reaches its widget.
    return false;
  }

 private:
  QWidget *m_window;
};

TEST(Engine, AViewControllerShowsTheRootAtItsPixelSize) {
  KestrelViewControllerRef controller = kestrel_view_controller_create(640, 480, createEngine());
  ASSERT_NE(controller, nullptr);
  EXPECT_NE(kestrel_view_controller_get_engine(controller), nullptr);
  EXPECT_NE(kestrel_view_get_native_window(kestrel_view_controller_get_view(controller)), 0);
  QWidget *view = viewWidget(controller);
  ASSERT_NE(view, nullptr);
  // The view takes exactly the pixel size passed to create.
  EXPECT_EQ(view->size(), QSize(640, 480));
  EXPECT_NE(view->findChild<MyApp *>(), nullptr) << "the root is in the view";
  EXPECT_NE(kestrel_engine_get_messenger(kestrel_view_controller_get_engine(controller)), nullptr);
  intptr_t result = 0;
  // Outside Windows the call returns false, leaving the message to the caller.
  EXPECT_FALSE(kestrel_view_controller_handle_top_level_window_message(
      controller, kestrel_view_get_native_window(kestrel_view_controller_get_view(controller)), 0x001D, 0, 0, &result))
      << "outside Windows no window message is the engine's";
  kestrel_view_controller_destroy(controller);
}

TEST(Engine, TheNextFrameCallbackRunsOnceAfterAFrameAndAgainAfterAForcedRedraw) {
  KestrelViewControllerRef controller = kestrel_view_controller_create(640, 480, createEngine());
  ASSERT_NE(controller, nullptr);
  KestrelEngineRef engine = kestrel_view_controller_get_engine(controller);
  QWidget *view = viewWidget(controller);
  const PaintCounter counter(view);
  struct Calls {
    const PaintCounter *counter;
    std::vector<int> paintsSeen;  // the paints done when each call came
  } calls{&counter, {}};
  // Captures nothing, so it converts to the C callback type; context carries the counter and the
  // list.
  const KestrelNextFrameCallback note = [](void *context) {
    auto *seen = static_cast<Calls *>(context);
    seen->paintsSeen.push_back(seen->counter->paints);
  };

  // The app's window manager shows the view once the root is laid out: its first paint is a frame.
  kestrel_engine_set_next_frame_callback(engine, note, &calls);
  ASSERT_TRUE(waitUntil([&] { return !calls.paintsSeen.empty(); }));
  // The count seen at the call shows the callback came after a paint.
  EXPECT_GE(calls.paintsSeen.front(), 1) << "called after the paint, not before";

  // More frames without a new request call nobody.
  view->repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(calls.paintsSeen.size(), 1u);

  // Recorded so the second call can be shown to follow a new paint.
  const int paintsBefore = counter.paints;
  kestrel_engine_set_next_frame_callback(engine, note, &calls);
  // The forced redraw supplies the paint that fires the second request.
  kestrel_view_controller_force_redraw(controller);
  ASSERT_TRUE(waitUntil([&] { return calls.paintsSeen.size() == 2; }));
  EXPECT_GT(calls.paintsSeen.back(), paintsBefore) << "the forced redraw painted";
  kestrel_view_controller_destroy(controller);
}

TEST(Engine, PluginRegistrarsComeOnlyFromARunningEngine) {
  ::testing::internal::CaptureStderr();
  // A null engine gives null and the message on stderr.
  EXPECT_EQ(kestrel_engine_get_plugin_registrar(nullptr, "window_manager"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Cannot get plugin registrar on an engine that isn't running; call Run first.\n");

  KestrelEngineRef engine = createEngine();
  ASSERT_NE(engine, nullptr);
  KestrelPluginRegistrarRef registrar = kestrel_engine_get_plugin_registrar(engine, "window_manager");
  EXPECT_NE(registrar, nullptr);
  // Asking twice for the same plugin returns the same registrar.
  EXPECT_EQ(kestrel_engine_get_plugin_registrar(engine, "window_manager"), registrar) << "one registrar per plugin";
  // Each listed plugin has a registration function, and an unknown name has none.
  for (const char *plugin : {"file_picker", "web_view", "device_identifier", "player_libraries", "video_view",
                             "permissions", "screen_info", "url_launcher", "system_volume", "window_manager"})
    EXPECT_NE(kestrel_plugin_registration_function(plugin), nullptr) << plugin;
  EXPECT_EQ(kestrel_plugin_registration_function("no_such_plugin"), nullptr);
  kestrel_engine_destroy(engine);
}

TEST(Engine, DestroyingTheViewControllerLeavesNothingBehind) {
  // The top-level widgets that exist before creation, so anything the controller leaves behind
  // shows up as a difference.
  const QWidgetList listed = QApplication::topLevelWidgets();
  const std::set<QWidget *> before(listed.begin(), listed.end());
  KestrelViewControllerRef controller = kestrel_view_controller_create(640, 480, createEngine());
  ASSERT_NE(controller, nullptr);
  // QPointer becomes null when the widget is deleted, which the check after destroy relies on.
  QPointer<QWidget> view = viewWidget(controller);
  ASSERT_FALSE(view.isNull());
  ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
  // The app's window manager exists while a view is up, and must be gone after destroy.
  EXPECT_NE(WindowManager::instance(), nullptr);

  kestrel_view_controller_destroy(controller);
  EXPECT_TRUE(view.isNull());
  const QWidgetList left = QApplication::topLevelWidgets();
  EXPECT_EQ(std::set<QWidget *>(left.begin(), left.end()), before);
  EXPECT_EQ(WindowManager::instance(), nullptr);
}

}  // namespace
}  // namespace kestrel
