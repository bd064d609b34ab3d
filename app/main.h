#pragma once

class QWidget;

namespace kestrel {

enum class StartResult { Started, MissingDependencies, NoView };

// Starts the application inside `window`, the host's hidden top-level window: checks that the
// media engine can be created, takes the window over through the window manager, keeps the
// display awake and builds the root. The window is shown once its first frame is ready.
StartResult startApp(QWidget &window);

}  // namespace kestrel
