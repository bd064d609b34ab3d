#pragma once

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

// GET with a fresh client: no headers of our own, no time-outs, at most 5 redirects. `done` gets
// the body (malformed UTF-8 replaced by U+FFFD) for status 200, and "" for anything else,
// including a body longer than kMaxDownloadBytes.
void fetch(const QString &address, std::function<void(std::string text)> done);

// The same for the pages: the loading indicator while it runs, and "Network Error" when the
// result is "".
void fetchWithMessages(const QString &address, const AppLocalizations &texts,
                       std::function<void(std::string text)> done);

struct PickedFile {
  std::string content;      // "" when the pick or a check failed
  QString path;             // the picked path, "" when none
  bool unreadable = false;  // the file could not be read as UTF-8 text (no message was shown)
};
// Lets the user pick a txt or m3u file in the documents folder and reads it with readFile.
void pickFile(const AppLocalizations &texts, std::function<void(PickedFile)> done);

// Reads a playlist file with the type, size and content checks and their messages. A file with
// neither "," nor "://" is reported as "File Content Error" but its text is still handed on.
PickedFile readFile(const QString &path, const AppLocalizations &texts);

// Copies the file's bytes into the saved-copies folder under a new name; the copy's full path,
// or nothing when it could not be written.
std::optional<QString> savem3uFile(const QString &path);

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
