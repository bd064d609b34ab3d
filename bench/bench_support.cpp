/*
 * Helpers for the benchmark programs: a median of timings, storing a parsed playlist as the one in
 * use, and an event-loop wait. storePlaylistInUse uses that wait itself because the preference
 * store opens through a callback.
 */
#include "bench_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "l10n/app_localizations_en.h"
#include "playlist/playlist_parser.h"
#include "store/playback_state.h"
#include "preferences/shared_preferences.h"
#include "tool/utf8.h"

namespace kestrel::bench {

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Picks the upper middle for even counts: {4, 1, 3, 2} sorts to 1 2 3 4 and yields 3.
  return values[values.size() / 2];
}

size_t storePlaylistInUse(std::string playlistText) {
  utf8::makeValid(playlistText);
  const ParsedPlaylist parsed = parsePlaylist(playlistText, AppLocalizationsEn().undefinedGroup());
  std::shared_ptr<PreferenceStore> store;
  openSharedPreferences([&](std::shared_ptr<PreferenceStore> opened) { store = std::move(opened); });
  waitUntil([&] { return store != nullptr; }, 60000);
  // When the store has not opened within a minute, nothing is stored and 0 is returned.
  if (!store) return 0;
  playback_state::storeGroupsInUse(*store, parsed.json);
  return parsed.channels;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs) {
  // The timer wakes the loop now and then so that the deadline is seen without other events.
  QTimer heartbeat;
  heartbeat.start(20);
  const QDeadlineTimer deadline(timeoutMs);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

}  // namespace kestrel::bench
