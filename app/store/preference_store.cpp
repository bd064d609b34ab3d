#include "store/preference_store.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>
#include <variant>

#include "platform/file_system.h"
#include "store/store_file.h"
#include "tool/big_buffer.h"
#include "tool/json_text.h"

namespace kestrel {
namespace {

bool readWhole(const std::filesystem::path &file, std::string &out) {
  std::FILE *f = file_system::openFile(file, "rb");
  if (!f) return false;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec) reserveBig(out, static_cast<size_t>(size) + 1);
  char buffer[1 << 16];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return !failed;
}

// How long the writer waits before it tries again to put a written snapshot in place of a file
// that another program holds open: growing, so a file held for good costs next to nothing.
constexpr std::chrono::milliseconds kFirstRetry{1000};
constexpr std::chrono::milliseconds kLastRetry{60000};

// Every integer is written this wide, so that any other value fits in its place.
constexpr size_t kIntegerWidth = 20;  // "-9223372036854775808"
// The integers are overwritten in place only while they end inside the file's first page: a write
// inside one page is never seen half done after a kill.
constexpr size_t kInPlaceLimit = 4096;

// `"<prefix><key>":`, the start of one of our members.
void appendName(std::string &text, std::string_view prefix, std::string_view key) {
  std::string name(prefix);
  name += key;
  json::appendString(text, name);
  text.push_back(':');
}

template <typename Entries>
void appendIntegers(std::string &text, std::string_view prefix, const Entries &entries) {
  bool first = true;
  for (const auto &[key, value] : entries) {
    const auto *number = std::get_if<long long>(&value);
    if (!number) continue;
    if (!first) text.push_back(',');
    first = false;
    appendName(text, prefix, key);
    const std::string digits = std::to_string(*number);
    text += digits;
    text.append(kIntegerWidth - std::min(kIntegerWidth, digits.size()), ' ');
  }
}

// True when `after` has the same keys as `before`, each with a value of the same kind, and the
// same texts: only integers may differ.
template <typename Entries>
bool onlyIntegersDiffer(const Entries &before, const Entries &after) {
  if (before.size() != after.size()) return false;
  for (auto b = before.begin(), a = after.begin(); b != before.end(); ++b, ++a) {
    if (b->first != a->first || b->second.index() != a->second.index()) return false;
    if (std::holds_alternative<long long>(b->second)) continue;
    if (std::get<1>(b->second) != std::get<1>(a->second)) return false;  // texts are shared, never changed
  }
  return true;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file)
    : m_file(std::move(file)), m_entries(std::make_shared<Entries>()), m_foreign(std::make_shared<Foreign>()) {
  load();
}

PreferenceStore::~PreferenceStore() { stopWriter(); }

void PreferenceStore::stopWriter() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_wake.notify_one();
  if (m_writer.joinable()) m_writer.join();
  std::lock_guard lock(m_mutex);
  m_stop = false;
}

void PreferenceStore::load() {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(m_file, ec);
  if (status.type() == std::filesystem::file_type::not_found) return;  // a first start
  if (ec) return keepInMemoryOnly(ec.message());
  if (std::filesystem::is_directory(status)) {
    if (!moveAside("is a folder")) keepInMemoryOnly("it is a folder that could not be moved aside");
    return;
  }
  // A pipe or a device would block or never end.
  if (!std::filesystem::is_regular_file(status)) return keepInMemoryOnly("it is not a regular file");
  std::string text;
  if (!readWhole(m_file, text)) return keepInMemoryOnly(std::strerror(errno));

  std::optional<std::vector<store_file::Member>> members = store_file::readObject(text);
  text = std::string();
  if (!members) {
    if (!moveAside("is not a JSON object")) keepInMemoryOnly("it is not a JSON object and could not be moved aside");
    return;
  }
  auto entries = std::make_shared<Entries>();
  auto foreign = std::make_shared<Foreign>();
  for (store_file::Member &member : *members) {
    const bool ours = std::string_view(member.name).starts_with(kPrefix);
    if (ours && member.kind == store_file::Member::Kind::Text) {
      (*entries)[member.name.substr(kPrefix.size())] = std::make_shared<const std::string>(std::move(member.text));
    } else if (ours && member.kind == store_file::Member::Kind::Integer) {
      (*entries)[member.name.substr(kPrefix.size())] = member.integer;
    } else {
      std::string key;
      json::appendString(key, member.name);
      std::string value = member.kind == store_file::Member::Kind::Other ? std::move(member.json) : std::string();
      if (member.kind == store_file::Member::Kind::Text) json::appendString(value, member.text);
      if (member.kind == store_file::Member::Kind::Integer) value = std::to_string(member.integer);
      foreign->emplace_back(std::move(key), std::move(value));
    }
  }
  m_entries = std::move(entries);
  m_foreign = std::move(foreign);
}

bool PreferenceStore::moveAside(const char *reason) {
  const auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::filesystem::path aside;
  std::error_code ec;
  for (int n = 0;; ++n) {
    aside = m_file;
    aside += ".unreadable-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : std::string());
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::filesystem::rename(m_file, aside, ec);
  if (ec) return false;
  std::cerr << "kestrel: the preference file " << file_system::utf8Of(m_file) << " " << reason << "; moved it to "
            << file_system::utf8Of(aside) << " and started with empty preferences\n";
  return true;
}

void PreferenceStore::keepInMemoryOnly(const std::string &reason) {
  m_persists = false;
  std::cerr << "kestrel: the preference file " << file_system::utf8Of(m_file) << " cannot be read (" << reason
            << "); it is left as it is and preferences are kept in memory only until the app closes\n";
}

std::optional<std::string> PreferenceStore::getString(const std::string &key) const {
  const auto it = m_entries->find(key);
  if (it == m_entries->end()) return std::nullopt;
  if (const auto *text = std::get_if<Text>(&it->second)) return **text;
  return std::nullopt;
}

std::shared_ptr<const std::string> PreferenceStore::getSharedString(const std::string &key) const {
  const auto it = m_entries->find(key);
  if (it == m_entries->end()) return nullptr;
  if (const auto *text = std::get_if<Text>(&it->second)) return *text;
  return nullptr;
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
  if (!m_persists) return;
  {
    std::lock_guard lock(m_mutex);
    m_pending = Snapshot{m_entries, m_foreign, ++m_generation};
    // Started at the first write, not when the store opens: the store opens while libmpv loads,
    // and a new thread waits for the dynamic loader to finish.
    if (!m_writer.joinable()) m_writer = std::thread([this] { writerLoop(); });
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
  // Not zero while the newest snapshot waits in the temporary file for the real one to be released.
  std::chrono::milliseconds retryAfter{0};
  auto ready = [&] { return m_pending || m_stop; };
  for (;;) {
    if (retryAfter.count() > 0)
      m_wake.wait_for(lock, retryAfter, ready);
    else
      m_wake.wait(lock, ready);
    if (!m_pending && retryAfter.count() == 0) return;  // stopping with nothing left to write
    const bool lastChance = m_stop;
    std::optional<Snapshot> snapshot = std::move(m_pending);
    m_pending.reset();
    lock.unlock();
    WriteResult result;
    if (snapshot) {
      result = writeFile(*snapshot);
    } else {
      result = replaceWithWaiting();
    }
    lock.lock();
    if (snapshot) {
      m_written = snapshot->generation;
      m_done.notify_all();
    }
    // A newer snapshot rewrites the temporary file anyway; otherwise keep trying to put this one
    // in place, so the newest state is never lost to a file held open by someone else.
    if (result == WriteResult::NotReplaced && !lastChance)
      retryAfter = std::min(retryAfter.count() > 0 ? retryAfter * 2 : kFirstRetry, kLastRetry);
    else
      retryAfter = std::chrono::milliseconds{0};
    if (result == WriteResult::NotReplaced && lastChance && !m_pending)
      std::cerr << "kestrel: could not replace the preference file " << file_system::utf8Of(m_file)
                << "; the newest preferences stay in " << file_system::utf8Of(m_waiting) << "\n";
    if (lastChance && !m_pending) return;
  }
}

PreferenceStore::WriteResult PreferenceStore::replaceWithWaiting() {
  std::error_code ec;
  if (!file_system::replaceFile(m_waiting, m_file, ec)) return WriteResult::NotReplaced;
  m_waiting.clear();
  m_onDisk = std::move(m_waitingHolds);
  m_waitingHolds = {};
  return WriteResult::Written;
}

bool PreferenceStore::overwriteIntegers(const Snapshot &snapshot) {
  if (!m_waiting.empty() || !m_onDisk.entries || m_onDisk.foreign != snapshot.foreign ||
      !onlyIntegersDiffer(*m_onDisk.entries, *snapshot.entries))
    return false;
  std::string integers;
  appendIntegers(integers, kPrefix, *snapshot.entries);
  const OnDisk before = std::exchange(m_onDisk, {});  // unknown until the write is through
  // They start right after the object's opening brace.
  if (1 + integers.size() > kInPlaceLimit || !file_system::overwriteInPlace(m_file, 1, integers, before.size))
    return false;
  m_onDisk = {snapshot.entries, snapshot.foreign, before.size};
  return true;
}

PreferenceStore::WriteResult PreferenceStore::writeFile(const Snapshot &snapshot) {
  if (overwriteIntegers(snapshot)) return WriteResult::Written;
  m_onDisk = {};
  std::string text;
  size_t size = 2;
  for (const auto &[key, value] : *snapshot.entries)
    if (const auto *t = std::get_if<Text>(&value)) size += (*t)->size() + key.size() + 16;
  text.reserve(size + 64 * snapshot.entries->size());
  text.push_back('{');
  appendIntegers(text, kPrefix, *snapshot.entries);
  bool first = text.size() == 1;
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
    const auto *t = std::get_if<Text>(&value);
    if (!t) continue;
    separate();
    appendName(text, kPrefix, key);
    json::appendString(text, **t);
  }
  text.push_back('}');

  std::error_code ec;
  std::filesystem::create_directories(m_file.parent_path(), ec);
  // A snapshot still waiting to be put in place is replaced by this newer one.
  if (!m_waiting.empty()) std::filesystem::remove(m_waiting, ec);
  // A file of this write's own: another process writing the same store, or a link planted under a
  // fixed name, can neither truncate nor redirect it.
  std::FILE *f = file_system::createFileBeside(m_file, m_waiting);
  if (!f) return WriteResult::NotWritten;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 && file_system::syncToDisk(f);
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::filesystem::remove(m_waiting, ec);
    m_waiting.clear();
    return WriteResult::NotWritten;
  }
  m_waitingHolds = {snapshot.entries, snapshot.foreign, text.size()};
  return replaceWithWaiting();
}

}  // namespace kestrel
