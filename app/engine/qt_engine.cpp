// The UI engine library over Qt. The engine is the app module started the way the Linux host
// starts it, inside a widget of its own; the view is that widget, and a frame is a paint of it.
#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "command_line.h"
#include "engine/kestrel_engine.h"
#include "main.h"
#include "media/video_overlay_conditions.h"
#include "platform/wake_lock.h"
#include "preferences/shared_preferences.h"
#include "store/preference_store.h"

#include "platform/platform_window_manager.h"

namespace kestrel::engine {
namespace {

// Runs a callback once after the next paint of a window. The call is queued, so it runs after
// the paint has finished and the window's contents were handed to the window system.
class NextFrame : public QObject {
 public:
  explicit NextFrame(QWidget &window) : m_window(window) {}

  void set(KestrelNextFrameCallback callback, void *context) {
    m_callback = callback;
    m_context = context;
    // Every paint of the application passes the filter while a callback waits, none otherwise.
    if (callback)
      qApp->installEventFilter(this);
    else
      qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Paint || !m_callback) return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != &m_window) return false;
    qApp->removeEventFilter(this);
    QMetaObject::invokeMethod(
        this, [callback = std::exchange(m_callback, nullptr), context = m_context] { callback(context); },
        Qt::QueuedConnection);
    return false;
  }

 private:
  QWidget &m_window;
  KestrelNextFrameCallback m_callback = nullptr;
  void *m_context = nullptr;
};

// What the engine was started with. The module's resources are built into it, so the paths are
// kept only to be told apart in a debugger; the module does not use its entry arguments.
struct Project {
  std::string assetFolder;
  std::string icuDataFile;
  std::string modulePath;
  std::string entryPoint;
  std::vector<std::string> entryArguments;
};

std::string text(const char *value) { return value ? value : ""; }

Project copy(const KestrelEngineProject &project) {
  Project copied{text(project.asset_folder),
                 text(project.icu_data_file),
                 text(project.module_path),
                 text(project.entry_point),
                 {}};
  for (int i = 0; i < project.entry_argument_count; ++i)
    copied.entryArguments.push_back(text(project.entry_arguments[i]));
  return copied;
}

// Ends the background threads while every thread still runs: the shared pool's, and the store's
// writer after what is pending is written. At a process's exit Windows ends the other threads
// before static objects are destroyed; their clean-up would then wait for them for ever.
void endBackgroundWork() {
  // None once the application object is gone, which waited for the pool's threads itself.
  if (QThreadPool *pool = QThreadPool::globalInstance()) pool->waitForDone();
  if (const std::shared_ptr<PreferenceStore> store = sharedPreferencesIfOpen()) store->stopWriter();
}

// The host's command line, as the Linux executable reads its own: answers --version and --help,
// and ends the process on a wrong one, as nothing more is to be done then.
CommandLine parseEntryArguments(const std::vector<std::string> &entryArguments) {
  QStringList arguments{QStringLiteral("kestrel")};
  for (const std::string &argument : entryArguments) arguments.append(QString::fromStdString(argument));
  const CommandLine command = CommandLine::parse(arguments);
  switch (command.action) {
    case CommandLine::Action::Run:
      return command;
    case CommandLine::Action::PrintVersion:
      std::fputs(CommandLine::versionText().toLocal8Bit().constData(), stdout);
      std::exit(EXIT_SUCCESS);
    case CommandLine::Action::PrintHelp:
      std::fputs(CommandLine::helpText().toLocal8Bit().constData(), stdout);
      std::exit(EXIT_SUCCESS);
    case CommandLine::Action::Fail:
      break;
  }
  std::fputs(QStringLiteral("kestrel: %1 (try --help)\n").arg(command.error).toLocal8Bit().constData(), stderr);
  std::exit(2);
}

struct BackgroundWorkEnd {
  BackgroundWorkEnd() = default;
  BackgroundWorkEnd(const BackgroundWorkEnd &) = delete;
  BackgroundWorkEnd &operator=(const BackgroundWorkEnd &) = delete;
  ~BackgroundWorkEnd() { endBackgroundWork(); }
};

// The plugins' services are part of this module (app/platform, app/media), so registering one
// only notes that the host handed over its registrar.
void notePlugin(KestrelPluginRegistrarRef registrar);

}  // namespace
}  // namespace kestrel::engine

struct KestrelMessenger {};

struct KestrelPluginRegistrar {
  KestrelEngine *engine;
  std::string pluginName;
};

struct KestrelEngine {
  explicit KestrelEngine(const KestrelEngineProject &given) : project(kestrel::engine::copy(given)) {}
  ~KestrelEngine() {
    if (started) kestrel::WakeLock::instance().disable();
  }

  // False when the module cannot run (its message is on stderr).
  bool start() {
    const kestrel::CommandLine command = kestrel::engine::parseEntryArguments(project.entryArguments);
    if (!QCoreApplication::instance()) {
      kestrel::prepareApplicationForVideo();
      application = std::make_unique<QApplication>(argumentCount, arguments);
    }
    window = std::make_unique<QWidget>();
    const kestrel::StartResult result = kestrel::startApp(*window, {command.playlistFile});
    if (result == kestrel::StartResult::MissingDependencies) return false;
    // The Kestrel already running on this profile has come to the front; this process is done,
    // and its host has no way to be told other than the process ending well.
    if (result == kestrel::StartResult::HandedOver) {
      kestrel::engine::endBackgroundWork();
      std::exit(EXIT_SUCCESS);
    }
    started = true;
    hasView = result == kestrel::StartResult::Started;
    nextFrame = std::make_unique<kestrel::engine::NextFrame>(*window);
    return true;
  }

  // Declared first, so ended last: after the window and the application, whose end may still
  // write the store.
  kestrel::engine::BackgroundWorkEnd backgroundWorkEnd;
  kestrel::engine::Project project;
  // QApplication keeps references to its arguments: they outlive it.
  int argumentCount = 1;
  char programName[8] = "kestrel";
  char *arguments[2] = {programName, nullptr};
  std::unique_ptr<QApplication> application;  // only when the host has none
  std::unique_ptr<QWidget> window;            // the root's, shown by the view
  std::unique_ptr<kestrel::engine::NextFrame> nextFrame;
  bool started = false;
  bool hasView = false;
  KestrelMessenger messenger;
  std::map<std::string, KestrelPluginRegistrar> registrars;
  std::vector<std::string> registeredPlugins;
};

struct KestrelView {
  QWidget *widget;
};

struct KestrelViewController {
  std::unique_ptr<KestrelEngine> engine;
  KestrelView view;
};

namespace kestrel::engine {
namespace {

void notePlugin(KestrelPluginRegistrarRef registrar) {
  if (registrar) registrar->engine->registeredPlugins.push_back(registrar->pluginName);
}

constexpr const char *kPlugins[] = {
    KESTREL_PLUGIN_FILE_PICKER,      KESTREL_PLUGIN_WEB_VIEW,     KESTREL_PLUGIN_DEVICE_IDENTIFIER,
    KESTREL_PLUGIN_PLAYER_LIBRARIES, KESTREL_PLUGIN_VIDEO_VIEW,   KESTREL_PLUGIN_PERMISSIONS,
    KESTREL_PLUGIN_SCREEN_INFO,      KESTREL_PLUGIN_URL_LAUNCHER, KESTREL_PLUGIN_SYSTEM_VOLUME,
    KESTREL_PLUGIN_WINDOW_MANAGER,
};

}  // namespace
}  // namespace kestrel::engine

extern "C" {

KestrelEngineRef kestrel_engine_create(const KestrelEngineProject *project) {
  if (!project) return nullptr;
  auto engine = std::make_unique<KestrelEngine>(*project);
  return engine->start() ? engine.release() : nullptr;
}

void kestrel_engine_destroy(KestrelEngineRef engine) { delete engine; }

KestrelPluginRegistrarRef kestrel_engine_get_plugin_registrar(KestrelEngineRef engine, const char *plugin_name) {
  if (!engine) {
    std::fputs(KESTREL_ENGINE_NOT_RUNNING_MESSAGE, stderr);
    return nullptr;
  }
  const std::string name = plugin_name ? plugin_name : "";
  return &engine->registrars.try_emplace(name, KestrelPluginRegistrar{engine, name}).first->second;
}

KestrelMessengerRef kestrel_engine_get_messenger(KestrelEngineRef engine) {
  return engine ? &engine->messenger : nullptr;
}

void kestrel_engine_set_next_frame_callback(KestrelEngineRef engine, KestrelNextFrameCallback callback, void *context) {
  if (engine && engine->nextFrame) engine->nextFrame->set(callback, context);
}

// Qt 6 has no public call that re-reads the installed fonts; the text is laid out again with the
// fonts Qt knows, which is what a font change asks of the widgets.
void kestrel_engine_reload_system_fonts(KestrelEngineRef engine) {
  if (!engine || !QCoreApplication::instance()) return;
  QEvent changed(QEvent::ApplicationFontChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &changed);
}

KestrelViewControllerRef kestrel_view_controller_create(int width, int height, KestrelEngineRef engine) {
  if (!engine || !engine->hasView || width <= 0 || height <= 0) return nullptr;
  QWidget *view = engine->window.get();
  // The size is in pixels of the screen; widgets are sized in device-independent pixels.
  const qreal ratio = view->devicePixelRatioF();
  view->resize(static_cast<int>(std::lround(width / ratio)), static_cast<int>(std::lround(height / ratio)));
  return new KestrelViewController{std::unique_ptr<KestrelEngine>(engine), {view}};
}

void kestrel_view_controller_destroy(KestrelViewControllerRef controller) { delete controller; }

KestrelEngineRef kestrel_view_controller_get_engine(KestrelViewControllerRef controller) {
  return controller ? controller->engine.get() : nullptr;
}

KestrelViewRef kestrel_view_controller_get_view(KestrelViewControllerRef controller) {
  return controller ? &controller->view : nullptr;
}

void kestrel_view_controller_force_redraw(KestrelViewControllerRef controller) {
  if (controller) controller->view.widget->update();
}

// The window states subclass the top-level window themselves (platform/win32_window_states), so
// no message of it needs the engine.
bool kestrel_view_controller_handle_top_level_window_message(KestrelViewControllerRef, KestrelNativeWindow,
                                                             unsigned int, uintptr_t, intptr_t, intptr_t *) {
  return false;
}

KestrelNativeWindow kestrel_view_get_native_window(KestrelViewRef view) {
  return view ? static_cast<KestrelNativeWindow>(view->widget->winId()) : 0;
}

unsigned int kestrel_get_dpi_for_monitor(intptr_t monitor) { return kestrel::monitorDpi(monitor); }

// Qt writes its messages through the C runtime's stderr, which the host has reopened; the C++
// streams failed while there was no console and are made usable again.
void kestrel_resync_output_streams(void) {
  std::ios::sync_with_stdio(true);
  std::cout.clear();
  std::cerr.clear();
}

KestrelPluginRegistrationFunction kestrel_plugin_registration_function(const char *plugin_name) {
  if (!plugin_name) return nullptr;
  for (const char *known : kestrel::engine::kPlugins) {
    if (std::string(known) == plugin_name) return &kestrel::engine::notePlugin;
  }
  return nullptr;
}

}  // extern "C"
