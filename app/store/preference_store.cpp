#include "store/preference_store.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "tool/json_text.h"

namespace kestrel {
namespace {

using Json = nlohmann::json;

bool readWhole(const std::filesystem::path &file, std::string &out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = std::move(buffer).str();
  return !in.bad();
}

bool syncToDisk(std::FILE *f) {
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return ::fsync(::fileno(f)) == 0;
#endif
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file)
    : m_file(std::move(file)), m_entries(std::make_shared<Entries>()), m_foreign(std::make_shared<Foreign>()) {
  load();
  m_writer = std::thread([this] { writerLoop(); });
}

PreferenceStore::~PreferenceStore() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_one();
  m_writer.join();
}

void PreferenceStore::load() {
  std::error_code ec;
  if (!std::filesystem::exists(m_file, ec)) return;
  std::string text;
  if (!readWhole(m_file, text)) return;

  Json root = Json::parse(text, nullptr, false);
  text = std::string();
  if (root.is_discarded() || !root.is_object()) {
    moveAside(root.is_discarded() ? "is not JSON" : "is not a JSON object");
    return;
  }
  auto entries = std::make_shared<Entries>();
  auto foreign = std::make_shared<Foreign>();
  for (auto &[name, value] : root.items()) {
    const bool ours = std::string_view(name).starts_with(kPrefix);
    if (ours && value.is_string()) {
      entries->emplace(name.substr(kPrefix.size()),
                       std::make_shared<const std::string>(std::move(value.get_ref<std::string &>())));
    } else if (ours && (value.is_number_integer())) {
      entries->emplace(name.substr(kPrefix.size()), value.get<long long>());
    } else {
      std::string key;
      json::appendString(key, name);
      foreign->emplace_back(std::move(key), value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
  }
  m_entries = std::move(entries);
  m_foreign = std::move(foreign);
}

void PreferenceStore::moveAside(const char *reason) {
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  std::filesystem::path aside;
  std::error_code ec;
  for (int n = 0;; ++n) {
    aside = m_file;
    aside += ".unreadable-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : std::string());
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::filesystem::rename(m_file, aside, ec);
  std::cerr << "kestrel: the preference file " << m_file.string() << ' ' << reason << "; "
            << (ec ? "could not move it aside (" + ec.message() + ")" : "moved it to " + aside.string())
            << " and started with empty preferences\n";
}

std::optional<std::string> PreferenceStore::getString(const std::string &key) const {
  const auto it = m_entries->find(key);
  if (it == m_entries->end()) return std::nullopt;
  if (const auto *text = std::get_if<Text>(&it->second)) return **text;
  return std::nullopt;
}

std::optional<long long> PreferenceStore::getInt(const std::string &key) const {
  const auto it = m_entries->find(key);
  if (it == m_entries->end()) return std::nullopt;
  if (const auto *number = std::get_if<long long>(&it->second)) return *number;
  return std::nullopt;
}

bool PreferenceStore::contains(const std::string &key) const { return m_entries->count(key) != 0; }

void PreferenceStore::setString(const std::string &key, std::string value) {
  update(key, Value(std::make_shared<const std::string>(std::move(value))));
}

void PreferenceStore::setInt(const std::string &key, long long value) { update(key, Value(value)); }

void PreferenceStore::remove(const std::string &key) { update(key, std::nullopt); }

void PreferenceStore::update(const std::string &key, std::optional<Value> value) {
  // Copying the map copies handles to the texts, not the texts: cheap even with whole playlists.
  auto entries = std::make_shared<Entries>(*m_entries);
  if (value)
    (*entries)[key] = std::move(*value);
  else
    entries->erase(key);
  m_entries = std::move(entries);
  {
    std::lock_guard lock(m_mutex);
    m_pending = Snapshot{m_entries, m_foreign, ++m_generation};
  }
  m_wake.notify_one();
}

void PreferenceStore::flush() {
  std::unique_lock lock(m_mutex);
  const uint64_t target = m_generation;
  m_done.wait(lock, [&] { return m_written >= target; });
}

void PreferenceStore::writerLoop() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [&] { return m_pending || m_stop; });
    if (!m_pending) return;  // stopping with nothing left to write
    const Snapshot snapshot = std::move(*m_pending);
    m_pending.reset();
    lock.unlock();
    writeFile(snapshot);  // a failure leaves the previous file; memory stays in force
    lock.lock();
    m_written = snapshot.generation;
    m_done.notify_all();
  }
}

bool PreferenceStore::writeFile(const Snapshot &snapshot) const {
  std::string text;
  size_t size = 2;
  for (const auto &[key, value] : *snapshot.entries)
    if (const auto *t = std::get_if<Text>(&value)) size += (*t)->size() + key.size() + 16;
  text.reserve(size + 64 * snapshot.entries->size());
  text.push_back('{');
  bool first = true;
  auto separate = [&] {
    if (!first) text.push_back(',');
    first = false;
  };
  for (const auto &[key, value] : *snapshot.foreign) {
    separate();
    text += key;
    text.push_back(':');
    text += value;
  }
  for (const auto &[key, value] : *snapshot.entries) {
    separate();
    std::string name(kPrefix);
    name += key;
    json::appendString(text, name);
    text.push_back(':');
    if (const auto *t = std::get_if<Text>(&value))
      json::appendString(text, **t);
    else
      text += std::to_string(std::get<long long>(value));
  }
  text.push_back('}');

  std::error_code ec;
  std::filesystem::create_directories(m_file.parent_path(), ec);
  std::filesystem::path temporary = m_file;
  temporary += ".tmp";
  std::FILE *f = std::fopen(temporary.string().c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
                       syncToDisk(f);
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  std::filesystem::rename(temporary, m_file, ec);
  return !ec;
}

}  // namespace kestrel
