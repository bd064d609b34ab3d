#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace kestrel {

class AppLocalizations;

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

// GET with a fresh client: no headers of our own, at most 5 redirects. `done` gets the body
// (malformed UTF-8 replaced by U+FFFD) for status 200, and "" for anything else, including a fetch
// that went past one of `limits`. The fetch belongs to `owner`: when `owner` goes first, the fetch
// and its connection go with it and `done` is not called.
void fetch(const QString &address, QObject *owner, std::function<void(std::string text)> done,
           const FetchLimits &limits = {});

// The same for the pages: the loading indicator while it runs (until the fetch ends or `owner`
// goes), and "Network Error" when the result is "".
void fetchWithMessages(const QString &address, QObject *owner, const AppLocalizations &texts,
                       std::function<void(std::string text)> done, const FetchLimits &limits = {});

struct PickedFile {
  std::string content;      // "" when the pick or a check failed
  QString path;             // the picked path, "" when none
  bool unreadable = false;  // the file could not be read as UTF-8 text (no message was shown)
};
// Lets the user pick a txt or m3u file in the documents folder and reads it with readFile.
void pickFile(const AppLocalizations &texts, std::function<void(PickedFile)> done);

// Reads a playlist file with the type, size and content checks and their messages. A file with
// neither "," nor "://" is reported as "File Content Error" but its text is still handed on; what
// is not a regular file (a FIFO, a device) is never read, and is reported as "File Content Error".
PickedFile readFile(const QString &path, const AppLocalizations &texts);

// Writes `bytes`, read from the file at `path` (which gives the extension), into the saved-copies
// folder under a new name; the copy's full path, or nothing when it could not be written.
std::optional<QString> savem3uFile(const QString &path, const std::string &bytes);

// Reads a saved copy: "File Content Null" for an empty file, "Error" when it cannot be read as
// UTF-8 text (then "").
std::string readSavedCopy(const QString &path, const AppLocalizations &texts);

// Whether both files can be read and hold the same bytes.
bool sameBytes(const QString &path, const QString &otherPath);

// <documents>/m3ufiles
QString savedCopiesFolder();

// The extension of a saved copy: the text after the last "." of the file's name ("" for none).
QString copyExtension(const QString &path);

}  // namespace playlist_sources
}  // namespace kestrel
