#include "media/mpv_library.h"

#include <QLibrary>
#include <QThread>
#include <QtGlobal>
#include <memory>
#include <thread>

#include "platform/mpv_library_names.h"

namespace kestrel::mpv {
namespace {

// The version first: another major version may lack functions or give them other meanings.
bool speaksOurClientApi(QLibrary &library) {
  const auto version = reinterpret_cast<decltype(&::mpv_client_api_version)>(library.resolve("mpv_client_api_version"));
  if (!version) {
    qWarning("libmpv: %s is not libmpv", qPrintable(library.fileName()));
    return false;
  }
  const unsigned long found = version();
  const unsigned long expected = static_cast<unsigned long>(MPV_CLIENT_API_VERSION) >> 16;
  if (found >> 16 == expected) return true;
  qWarning("libmpv: %s has client API %lu.%lu, expected %lu.x", qPrintable(library.fileName()), found >> 16,
           found & 0xffff, expected);
  return false;
}

std::unique_ptr<Api> resolve(QLibrary &library) {
  if (!speaksOurClientApi(library)) return nullptr;
  auto api = std::make_unique<Api>();
#define KESTREL_MPV_RESOLVE(name)                                                       \
  api->name = reinterpret_cast<decltype(&::mpv_##name)>(library.resolve("mpv_" #name)); \
  if (!api->name) {                                                                     \
    qWarning("libmpv: %s has no mpv_" #name, qPrintable(library.fileName()));           \
    return nullptr;                                                                     \
  }
  KESTREL_MPV_FUNCTIONS(KESTREL_MPV_RESOLVE)
#undef KESTREL_MPV_RESOLVE
  return api;
}

const Api *loadOnce() {
  for (const char *fileName : mpvLibraryNames()) {
    // Never unloaded: mpv's threads and callbacks may outlive any one owner.
    auto *library = new QLibrary(QString::fromLatin1(fileName));
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) {
      delete library;
      continue;
    }
    if (std::unique_ptr<Api> api = resolve(*library)) return api.release();
  }
  return nullptr;
}

}  // namespace

const Api *load() {
  static const Api *const loaded = loadOnce();  // thread-safe initialisation
  return loaded;
}

void loadInBackground() {
  // Qt takes the first thread that asks for its thread data as the main thread; the loader's
  // QLibrary would otherwise be first, and QApplication, made here, would not count as on it.
  QThread::currentThread();
  std::thread([] { load(); }).detach();
}

const Api &api() {
  const Api *loaded = load();
  Q_ASSERT(loaded);
  return *loaded;
}

}  // namespace kestrel::mpv
