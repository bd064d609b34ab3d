#pragma once

#include <QString>

class QWidget;

namespace kestrel {

// HandedOver: a Kestrel already runs on this profile and took the playlist file (or came to the
// front); this process has nothing more to do and ends with success.
enum class StartResult { Started, MissingDependencies, NoView, HandedOver };

// What the host was asked for on its command line.
struct StartOptions {
  QString playlistFile;  // a playlist file to add (or find among the saved ones) and play; "" for none
};

// Starts the application inside `window`, the host's hidden top-level window: checks that the
// media engine can be created, takes the window over through the window manager, keeps the
// display awake and builds the root. The window is shown once its first frame is ready.
StartResult startApp(QWidget &window, const StartOptions &options = {});

}  // namespace kestrel
