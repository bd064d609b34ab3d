#pragma once

#include <windows.h>

#include <optional>

#include "engine/kestrel_engine.h"
#include "engine_project.h"

namespace kestrel::host {

// Owns an engine started with a project and the view controller that shows it.
class ViewController {
 public:
  // Starts the engine and its view at the given pixel size. When either cannot be made, says so
  // on stderr and holds nothing.
  ViewController(int width, int height, const EngineProject &project);
  ~ViewController();
  ViewController(const ViewController &) = delete;
  ViewController &operator=(const ViewController &) = delete;

  // Null when the controller could not be made.
  KestrelEngineRef engine() const;
  KestrelViewRef view() const;
  HWND nativeWindow() const;

  void forceRedraw();
  // The result of a message the engine or a plugin consumed; nothing when it was not consumed.
  std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  KestrelViewControllerRef m_controller = nullptr;
};

}  // namespace kestrel::host
