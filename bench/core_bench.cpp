// Parsing, storing and reopening real playlists. Run: build/bench/core_bench
// (the corpus folder comes from KESTREL_CORPUS_DIR, or the environment variable of that name).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "l10n/app_localizations_en.h"
#include "playlist/playlist_parser.h"
#include "store/playback_state.h"
#include "store/pref_keys.h"
#include "store/preference_store.h"
#include "tool/cipher.h"
#include "tool/utf8.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrel;

// Reads each corpus file once per process and keeps it in a static cache; map nodes do not move,
// so returned references stay valid. The environment variable overrides the built-in folder. A
// file that cannot be read yields an empty text, cached as well, which loaded() turns into a
// skipped benchmark.
const std::string &corpus(const std::string &name) {
  static std::map<std::string, std::string> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  const char *dir = std::getenv("KESTREL_CORPUS_DIR");
  std::ifstream in(fs::path(dir ? dir : KESTREL_CORPUS_DIR) / name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  utf8::makeValid(text);
  return cache[name] = std::move(text);
}

bool loaded(benchmark::State &state, const std::string &text) {
  if (!text.empty()) return true;
  state.SkipWithError("corpus file not found; set KESTREL_CORPUS_DIR");
  return false;
}

// Built once and passed to every parse as the name for the undefined group.
const std::string kDefaultGroup(AppLocalizationsEn().undefinedGroup());

void BM_LineScan(benchmark::State &state, const char *file) {
  const std::string &text = corpus(file);
  if (!loaded(state, text)) return;
  for (auto _ : state) {
    size_t lines = 0;
    // memchr returns null after the last newline, ending the loop; ++p steps past each newline
    // found.
    for (const char *p = text.data(), *end = p + text.size();
         (p = static_cast<const char *>(std::memchr(p, '\n', end - p))); ++p)
      ++lines;
    benchmark::DoNotOptimize(lines);
  }
  // Iterations times file size lets the library report throughput; BM_Parse and
  // BM_ParseEncodeEncipher report the same way.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Parse(benchmark::State &state, const char *file) {
  const std::string &text = corpus(file);
  if (!loaded(state, text)) return;
  size_t channels = 0;
  for (auto _ : state) {
    ParsedPlaylist parsed = parsePlaylist(text, kDefaultGroup);
    // Only the last iteration's count is kept; every iteration parses the same text.
    channels = parsed.channels;
    // Keeps the parse result observable so the loop body is not optimised away.
    benchmark::DoNotOptimize(parsed.json.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["channels"] = static_cast<double>(channels);
}

void BM_ParseEncodeEncipher(benchmark::State &state, const char *file) {
  const std::string &text = corpus(file);
  if (!loaded(state, text)) return;
  for (auto _ : state) {
    // Times parsing and aesEncode of the resulting JSON together.
    const std::string stored = aesEncode(parsePlaylist(text, kDefaultGroup).json);
    benchmark::DoNotOptimize(stored.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// A store as the app leaves it after applying the big playlist from a web address.
fs::path bigStoreFile() {
  // The static lambda builds the store on the first call only. Any existing folder is removed
  // first so the store starts empty; it then holds the groups, the encoded address and content,
  // and kTvState 1.
  static const fs::path file = [] {
    const fs::path path = fs::temp_directory_path() / "kestrel-bench-store" / "preferences.json";
    fs::remove_all(path.parent_path());
    const std::string &text = corpus("big-100k.m3u");
    PreferenceStore store(path);
    playback_state::storeGroupsInUse(store, parsePlaylist(text, kDefaultGroup).json);
    store.setString(pref_keys::key(pref_keys::kUrl), aesEncode("http://127.0.0.1/big-100k.m3u"));
    store.setString(pref_keys::key(pref_keys::kContent), aesEncode(text));
    store.setInt(pref_keys::key(pref_keys::kTvState), 1);
    return path;
  }();
  return file;
}

void BM_OpenStore(benchmark::State &state) {
  // bigStoreFile parses this corpus file, so the benchmark is skipped without it.
  if (!loaded(state, corpus("big-100k.m3u"))) return;
  const fs::path file = bigStoreFile();
  for (auto _ : state) {
    // Each iteration opens the store from the file anew; contains() keeps the opened store in use.
    PreferenceStore store(file);
    benchmark::DoNotOptimize(store.contains(pref_keys::key(pref_keys::kChannelLists)));
  }
  state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
}

// What the player does at start: read the groups in use back into records.
void BM_ReadGroupsInUse(benchmark::State &state) {
  if (!loaded(state, corpus("big-100k.m3u"))) return;
  // Opened once; each iteration reads the groups into a fresh vector.
  PreferenceStore store(bigStoreFile());
  size_t groups = 0;
  for (auto _ : state) {
    std::vector<ChannelList> lists;
    playback_state::readGroupsInUse(store, lists);
    groups = lists.size();
  }
  state.counters["groups"] = static_cast<double>(groups);
}

// What a channel change costs the calling thread; persisting happens on the writer.
void BM_PositionWrite(benchmark::State &state) {
  if (!loaded(state, corpus("big-100k.m3u"))) return;
  PreferenceStore store(bigStoreFile());
  const std::string menu = pref_keys::key(pref_keys::kPlayingMenuIndex);
  const std::string channel = pref_keys::key(pref_keys::kPlayingChannelIndex);
  long long i = 0;
  for (auto _ : state) {
    // Indices cycle, changing on every write: at i = 95 the menu index is 1 + 95 % 90 = 6 and the
    // channel index is 95.
    store.setInt(menu, 1 + i % 90);
    store.setInt(channel, i++ % 700);
  }
}

BENCHMARK_CAPTURE(BM_LineScan, big_100k, "big-100k.m3u")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse, real_all, "real-all.m3u")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Parse, big_100k, "big-100k.m3u")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseEncodeEncipher, real_all, "real-all.m3u")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseEncodeEncipher, big_100k, "big-100k.m3u")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGroupsInUse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PositionWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

// BENCHMARK_MAIN supplies main, which runs the benchmarks registered above.
BENCHMARK_MAIN();
