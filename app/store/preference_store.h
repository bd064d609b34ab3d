#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace kestrel {

// The per-user key-value store: texts and integers under hashed keys, kept in one JSON object
// file. Reads are answered from memory. Writes change memory at once and are persisted by a
// background writer in call order; every file it writes holds the whole set of entries and
// replaces the previous one atomically. A snapshot still waiting to be written is superseded by
// a later one, which holds every earlier write too.
//
// The integers come first in the file, each padded with spaces to the widest integer, so that a
// write that only changes integers (a channel change saving the playing position) overwrites
// those few bytes in place, in one write inside the file's first page, instead of rewriting the
// megabytes of playlists that follow: its cost does not grow with them.
//
// Used from one thread only (the UI thread); the writer thread sees immutable snapshots.
class PreferenceStore {
 public:
  // Every entry in the file is this prefix followed by a key; other members are left untouched.
  static constexpr std::string_view kPrefix = "kestrel.";
  static constexpr std::string_view kFileName = "preferences.json";

  // Reads every entry of `file`. A file that is not a JSON object, or a folder in its place, is
  // moved aside (never deleted) and the store starts empty. A file that exists but cannot be read
  // (no permission, or it could not be moved aside) is never replaced: the store then keeps its
  // entries in memory only, for as long as it lives, and says so on stderr.
  explicit PreferenceStore(std::filesystem::path file);
  ~PreferenceStore();  // writes what is still pending, then stops the writer

  PreferenceStore(const PreferenceStore &) = delete;
  PreferenceStore &operator=(const PreferenceStore &) = delete;

  std::optional<std::string> getString(const std::string &key) const;
  // The same text without a copy (null when absent). The text never changes (a later write
  // stores a new one), so another thread may go on reading it.
  std::shared_ptr<const std::string> getSharedString(const std::string &key) const;
  std::optional<long long> getInt(const std::string &key) const;
  bool contains(const std::string &key) const;

  void setString(const std::string &key, std::string value);
  void setInt(const std::string &key, long long value);
  void remove(const std::string &key);

  // Blocks until every write made so far is on disk (or failed). For tests and shutdown.
  void flush();
  // Writes what is pending and ends the writer thread (a later write starts it again). For the
  // end of the process: on Windows its exit ends every other thread before static objects are
  // destroyed, so a writer still running then would be cut off and never joined.
  void stopWriter();

  const std::filesystem::path &file() const { return m_file; }
  // False when writes stay in memory because the file could not be read.
  bool persists() const { return m_persists; }

 private:
  using Text = std::shared_ptr<const std::string>;
  using Value = std::variant<long long, Text>;
  using Entries = std::map<std::string, Value, std::less<>>;
  // Members of the file that are not ours: their JSON key and value texts, kept as found.
  using Foreign = std::vector<std::pair<std::string, std::string>>;

  struct Snapshot {
    std::shared_ptr<const Entries> entries;
    std::shared_ptr<const Foreign> foreign;
    uint64_t generation;
  };

  // What the file holds when the writer last put it in place: the entries, the foreign members
  // and the file's size.
  struct OnDisk {
    std::shared_ptr<const Entries> entries;
    std::shared_ptr<const Foreign> foreign;
    uint64_t size = 0;
  };

  void load();
  bool moveAside(const char *reason);
  void keepInMemoryOnly(const std::string &reason);
  void update(const std::string &key, std::optional<Value> value);
  enum class WriteResult { Written, NotWritten, NotReplaced };
  void writerLoop();
  WriteResult writeFile(const Snapshot &snapshot);
  // Overwrites the integers of the file in place when they are all that changed since it was
  // written; false when the whole file must be written.
  bool overwriteIntegers(const Snapshot &snapshot);
  // Puts the written snapshot that waits in m_waiting in place of the file.
  WriteResult replaceWithWaiting();

  std::filesystem::path m_file;
  bool m_persists = true;
  std::shared_ptr<const Entries> m_entries;  // replaced, never changed, so snapshots stay valid
  std::shared_ptr<const Foreign> m_foreign;
  uint64_t m_generation = 0;

  std::mutex m_mutex;  // guards the hand-over below, never held while writing the file
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::optional<Snapshot> m_pending;
  uint64_t m_written = 0;
  // Writer thread only: the file of the newest snapshot until it is put in place.
  std::filesystem::path m_waiting;
  OnDisk m_waitingHolds;  // what m_waiting holds
  OnDisk m_onDisk;        // empty when unknown: the next write is whole
  bool m_stop = false;
  std::thread m_writer;
};

}  // namespace kestrel
