#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace kestrel {

// Where playlist text comes from: web addresses, files the user picks, and the app's own saved
// copies of them. Text is handed on as UTF-8 in std::string, ready for the parser and the store.
namespace playlist_sources {

inline constexpr qint64 kMaxFileBytes = 2 * 1024 * 1024;

// The most a fetched playlist may hold; a longer body is a failed fetch. Far above the biggest real
// playlists (about 15 MB), and it keeps a server that never stops sending from filling memory.
inline constexpr qint64 kMaxDownloadBytes = 64 * 1024 * 1024;

// When a fetch gives up. A server that sends nothing for 30 s is taken as gone: long enough for a
// provider that builds a large playlist on demand before its first byte, short enough that no one
// waits on a dead one. The whole fetch may take 5 minutes: a 64 MiB body over a 2 Mbit/s line.
struct FetchLimits {
  int inactivityMs = 30 * 1000;
  int overallMs = 5 * 60 * 1000;
  qint64 maxBytes = kMaxDownloadBytes;  // of the body as it is decoded (inflated)
};

// GET with a fresh client: no headers of our own but `userAgent` when one is given (the one that a
// playlist names for itself), at most 5 redirects. `done` gets the body
// (malformed UTF-8 replaced by U+FFFD) for status 200, and "" for anything else, including a fetch
// that went past one of `limits`. The fetch belongs to `owner`: when `owner` goes first, the fetch
// and its connection go with it and `done` is not called.
void fetch(const QString &address, QObject *owner, std::function<void(std::string text)> done,
           const FetchLimits &limits = {}, const QString &userAgent = {});

// What keeps a playlist file from being used as it is.
enum class FileProblem {
  None,
  NotM3uOrTxt,     // its path names neither "txt" nor "m3u"
  TooLarge,        // over kMaxFileBytes
  NotRegularFile,  // a FIFO, a device or a folder: never read
  Unreadable,      // it could not be read, or not as UTF-8 text
  Empty,
  NoAddresses,  // neither "," nor "://" in it: its text is still handed on
};

struct PickedFile {
  std::string content;  // "" when the pick or a check failed
  QString path;         // the picked path, "" when none
  FileProblem problem = FileProblem::None;
};

// Reads a playlist file with the type, size and content checks.
PickedFile checkFile(const QString &path);

// Writes `bytes`, read from the file at `path` (which gives the extension), into the saved-copies
// folder under a new name; the copy's full path, or nothing when it could not be written.
std::optional<QString> savem3uFile(const QString &path, const std::string &bytes);

// Reads a saved copy: Unreadable when it cannot be read as UTF-8 text (then no content), Empty
// for an empty file.
struct SavedCopy {
  std::string content;
  FileProblem problem = FileProblem::None;
};
SavedCopy readSavedCopy(const QString &path);

// Whether both files can be read and hold the same bytes.
bool sameBytes(const QString &path, const QString &otherPath);

// <documents>/m3ufiles
QString savedCopiesFolder();

// The extension of a saved copy: the text after the last "." of the file's name ("" for none).
QString copyExtension(const QString &path);

}  // namespace playlist_sources
}  // namespace kestrel
