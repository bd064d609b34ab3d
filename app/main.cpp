#include "main.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "common/theme.h"
#include "instance/single_instance.h"
#include "media/mpv_library.h"
#include "media/opengl_warm_up.h"
#include "media/video_overlay_conditions.h"
#include "my_app.h"
#include "platform/file_system.h"
#include "platform/key_model.h"
#include "platform/platform_window_manager.h"
#include "platform/wake_lock.h"
#include "preferences/groups_loader.h"
#include "preferences/shared_preferences.h"
#include "store/store_location.h"

namespace kestrel {
namespace {

// Off unless asked for (QT_LOGGING_RULES="kestrel.focus.debug=true"): every change of the keyboard
// focus, for checking from outside that some control always has it.
Q_LOGGING_CATEGORY(lcFocus, "kestrel.focus", QtWarningMsg)

void traceFocus() {
  if (!lcFocus().isDebugEnabled()) return;
  QObject::connect(qApp, &QApplication::focusChanged, [](QWidget *, QWidget *now) {
    const QString name = !now                          ? QStringLiteral("(none)")
                         : now->objectName().isEmpty() ? QString::fromLatin1(now->metaObject()->className())
                                                       : now->objectName();
    qCDebug(lcFocus, "focus %s visible=%d", qUtf8Printable(name), now && now->isVisible() ? 1 : 0);
  });
}

}  // namespace

StartResult startApp(QWidget &window, const StartOptions &options) {
  // One Kestrel per profile: two would each write their own idea of the store over the other's.
  auto *instance = new SingleInstance(
      QString::fromStdString(file_system::utf8Of(store_location::preferenceFile().parent_path())), &window);
  if (instance->handOver(options.playlistFile)) return StartResult::HandedOver;
  instance->listen();
  theme::apply(*qApp);
  warmUpOpenGl();
  KeyModel::install(*qApp);
  traceFocus();
  // Opening the store and reading what the player starts with take long with a big playlist;
  // both go on on a worker thread while libmpv loads. A playlist file to open replaces the
  // groups in use before the player starts, so they are not read ahead then.
  openSharedPreferences([](const std::shared_ptr<PreferenceStore> &) {},
                        options.playlistFile.isEmpty() ? ReadAhead(&groups_loader::readAheadForStart) : ReadAhead());
  if (!mpv::load()) {
    std::fputs(
        "\n*******************************************************\n"
        "  Kestrel cannot start: one or more required\n"
        "  dependencies cannot be found (libmpv could not be\n"
        "  created). Install libmpv and try again.\n"
        "*******************************************************\n\n",
        stderr);
    return StartResult::MissingDependencies;
  }

  WindowManager *windowManager = createPlatformWindowManager(&window);
  windowManager->setParent(&window);
  WindowManager::setInstance(windowManager);

  prepareWindowForVideoOverlays(window);
  window.winId();  // the native window the root draws into
  if (!window.windowHandle()) return StartResult::NoView;
  if (const QString problem = videoOverlayProblem(window); !problem.isEmpty()) qWarning("%s", qUtf8Printable(problem));
  auto *root = new MyApp(nullptr, options.playlistFile);
  QObject::connect(instance, &SingleInstance::requested, root, [root, windowManager](const QString &file) {
    windowManager->bringToFront();
    if (!file.isEmpty()) root->openPlaylistFileLater(file);
  });
  auto *layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(root);

  // Shown once the root is laid out and can draw its first frame.
  QTimer::singleShot(0, windowManager, [windowManager] { windowManager->showWithStartOptions(); });
  // For the whole run, and so also while a channel plays: the player needs no hold of its own.
  WakeLock::instance().enable();
  return StartResult::Started;
}

}  // namespace kestrel
