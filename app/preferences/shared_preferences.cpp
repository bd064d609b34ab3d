/*
 * Hands out one process-wide PreferenceStore that is opened once, on a thread-pool thread. While
 * the file is read, callbacks wait in the Opener. The opening thread then posts the store to
 * qApp's event loop, where it is published and each waiting callback runs. Later calls get it
 * through a queued call. The Opener has no lock, so calls belong on qApp's thread, where the
 * publishing lambda runs too.
 */
#include "preferences/shared_preferences.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <vector>

#include "store/store_location.h"

namespace kestrel {
namespace {

struct Opener {
  std::shared_ptr<PreferenceStore> store;
  bool opening = false;
  std::vector<std::function<void(std::shared_ptr<PreferenceStore>)>> waiting;
};

Opener &opener() {
  static Opener instance;
  return instance;
}

}  // namespace

void openSharedPreferences(std::function<void(std::shared_ptr<PreferenceStore>)> ready, ReadAhead readAhead) {
  Opener &o = opener();
  if (o.store) {
    QMetaObject::invokeMethod(
        qApp, [ready = std::move(ready), store = o.store] { ready(store); }, Qt::QueuedConnection);
    return;
  }
  // Queued before the opening check, so a call made while the file is read is served by the same
  // publish; only the first call's readAhead is used.
  o.waiting.push_back(std::move(ready));
  if (o.opening) return;
  o.opening = true;
  QThreadPool::globalInstance()->start([readAhead = std::move(readAhead)] {
    auto store = std::make_shared<PreferenceStore>(store_location::preferenceFile());
    // The read-ahead runs before the store is posted. The job it returns runs only after the post,
    // so the UI thread never waits for it.
    const std::function<void()> job = readAhead ? readAhead(*store) : std::function<void()>();
    QMetaObject::invokeMethod(
        qApp,
        [store] {
          Opener &state = opener();
          state.store = store;
          state.opening = false;
          // std::exchange empties the list before the calls, so a callback that calls
          // openSharedPreferences again finds the store set and is queued on its own.
          for (auto &callback : std::exchange(state.waiting, {})) callback(store);
        },
        Qt::QueuedConnection);
    if (job) job();
  });
}

std::shared_ptr<PreferenceStore> sharedPreferencesIfOpen() { return opener().store; }

}  // namespace kestrel
