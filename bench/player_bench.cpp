// Player start with a stored 100,000-entry playlist, and opening the channel menu on a group of
// 20,000 channels. Headless (no picture): run with QT_QPA_PLATFORM=offscreen.
// With --store-only [PLAYLIST] it only stores the big playlist (or PLAYLIST) as the one in use, in
// the preference store of $XDG_DATA_HOME, and exits (bench/player_start.sh and
// bench/playback_cpu.sh start the real app on that store). With --page-with URL it only saves one
// playlist from URL in that store, with none in use: the app then starts on the playlists page
// (bench/screen_time.sh chooses it there).
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "atv/menu.h"
#include "atv/tv_player.h"
#include "bench_support.h"
#include "common/navigator.h"
#include "global.h"
#include "preferences/shared_preferences.h"
#include "store/playback_state.h"
#include "store/pref_keys.h"

using namespace kestrel;
using kestrel::bench::median;

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const bool storeOnly = argc > 1 && std::string(argv[1]) == "--store-only";
  const bool pageOnly = argc > 2 && std::string(argv[1]) == "--page-with";
  QTemporaryDir data;
  if (!storeOnly && !pageOnly) qputenv("XDG_DATA_HOME", data.path().toUtf8());
  QApplication app(argc, argv);
  if (pageOnly) {
    std::shared_ptr<PreferenceStore> store;
    openSharedPreferences([&](std::shared_ptr<PreferenceStore> opened) { store = std::move(opened); });
    bench::waitUntil([&] { return store != nullptr; }, 60000);
    if (!store) return 1;
    playback_state::writeMyChannelLists(*store, {MyChannelList{"Bench", std::string(argv[2]), std::string(kFromUrl)}});
    store->flush();
    return 0;
  }
  const char *dir = std::getenv("KESTREL_CORPUS_DIR");
  const std::string file =
      storeOnly && argc > 2 ? std::string(argv[2]) : std::string(dir ? dir : KESTREL_CORPUS_DIR) + "/big-100k.m3u";
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  if (text.empty()) {
    std::fprintf(stderr, "%s not found or empty (KESTREL_CORPUS_DIR names the corpus)\n", file.c_str());
    return 1;
  }
  const size_t channels = bench::storePlaylistInUse(std::move(text));
  if (storeOnly) {
    // The app starts on the player once a playlist has been switched to.
    sharedPreferencesIfOpen()->setInt(pref_keys::key(pref_keys::kTvState), 1);
    sharedPreferencesIfOpen()->flush();
    std::printf("stored %zu channels\n", channels);
    return 0;
  }
  TvPlayer::setAudioOutput(MediaPlayer::AudioOutput::Discard);

  QWidget root;
  root.resize(1280, 764);
  auto *navigator = new Navigator(&root);
  navigator->resize(1280, 764);
  navigator->push(new QWidget);
  root.show();

  std::vector<double> starts;
  for (int run = 0; run < 10; ++run) {
    QElapsedTimer timer;
    timer.start();
    auto *player = new TvPlayer;
    navigator->push(player);
    // Polled rather than signalled: the first open may go out while the player is being made.
    while (!player->isReady()) QCoreApplication::processEvents();
    starts.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    navigator->pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::printf("player start to the first open, %zu entries stored: median %.1f ms over %zu runs\n", channels,
              median(starts), starts.size());

  auto groups = std::make_shared<std::vector<ChannelList>>(1);
  for (int c = 0; c < 20000; ++c)
    (*groups)[0].channels.push_back({"Channel " + std::to_string(c), "G", {"http://127.0.0.1/" + std::to_string(c)}});
  Global::windowWidth = 1280;
  std::vector<double> opens;
  for (int run = 0; run < 20; ++run) {
    QElapsedTimer timer;
    timer.start();
    auto *menu = new Menu({QStringLiteral("SwitchLine"), QStringLiteral("G")}, groups, 1, 15000);
    Navigator::OverlayOptions options;
    options.barrierColor = Qt::transparent;
    options.centred = false;
    navigator->showOverlay(menu, options);
    menu->repaint();
    opens.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    navigator->closeOverlay(menu);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  std::printf("opening the menu on a group of 20,000 channels: median %.1f ms over %zu runs\n", median(opens),
              opens.size());
  return 0;
}
