#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "playlist/playlist_sources.h"

namespace kestrel {

class AppLocalizations;

// The pages' side of playlist_sources: what the user sees while playlist text is fetched or read,
// the loading indicator and the messages, in the language of the page that asked.
namespace playlist_loading {

// fetch with the loading indicator while it runs (until the fetch ends or `owner` goes), and
// "Network Error" when the result is "".
void fetchWithMessages(const QString &address, QObject *owner, const AppLocalizations &texts,
                       std::function<void(std::string text)> done, const playlist_sources::FetchLimits &limits = {});

// Lets the user pick a txt or m3u file in the documents folder and checks it, saying what is wrong
// with it; a file that cannot be read ends the pick without a word.
void pickFile(const AppLocalizations &texts, std::function<void(playlist_sources::PickedFile)> done);

// checkFile, saying what is wrong with the file ("Error" when it cannot be read).
playlist_sources::PickedFile readFile(const QString &path, const AppLocalizations &texts);

// A saved copy's text: "File Content Null" for an empty file, "Error" (and "") when it cannot be
// read as UTF-8 text.
std::string readSavedCopy(const QString &path, const AppLocalizations &texts);

}  // namespace playlist_loading
}  // namespace kestrel
