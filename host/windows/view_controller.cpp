/*
 * Wraps the engine's C interface. The constructor builds an engine from an EngineProject and hands
 * it to a new view controller. Every accessor and forwarding call first checks the controller, so
 * after a failed construction they return null or nothing, or do nothing. The destructor destroys
 * only the controller; the engine is destroyed here only when no controller could be made from it.
 */
#include "view_controller.h"

#include <cstdio>
#include <vector>

namespace kestrel::host {
namespace {

KestrelEngineRef createEngine(const EngineProject &project) {
  // The pointers borrow the project's strings, so the project must stay alive across the create
  // call; the C structure takes the count and the array side by side.
  std::vector<const char *> arguments;
  for (const std::string &argument : project.entryArguments) arguments.push_back(argument.c_str());
  const KestrelEngineProject properties{project.assetFolder.c_str(),        project.icuDataFile.c_str(),
                                        project.modulePath.c_str(),         project.entryPoint.c_str(),
                                        static_cast<int>(arguments.size()), arguments.data()};
  return kestrel_engine_create(&properties);
}

}  // namespace

ViewController::ViewController(int width, int height, const EngineProject &project) {
  KestrelEngineRef engine = createEngine(project);
  m_controller = engine ? kestrel_view_controller_create(width, height, engine) : nullptr;
  if (m_controller) return;
  // Reached only on failure: an engine that no controller took is destroyed here rather than left
  // behind.
  if (engine) kestrel_engine_destroy(engine);
  std::fputs("Failed to create view controller.\n", stderr);
}

ViewController::~ViewController() {
  if (m_controller) kestrel_view_controller_destroy(m_controller);
}

KestrelEngineRef ViewController::engine() const {
  return m_controller ? kestrel_view_controller_get_engine(m_controller) : nullptr;
}

KestrelViewRef ViewController::view() const {
  return m_controller ? kestrel_view_controller_get_view(m_controller) : nullptr;
}

HWND ViewController::nativeWindow() const {
  KestrelViewRef shown = view();
  // The view hands back its native window as an integer handle, which is cast to HWND.
  return shown ? reinterpret_cast<HWND>(kestrel_view_get_native_window(shown)) : nullptr;
}

void ViewController::forceRedraw() {
  if (m_controller) kestrel_view_controller_force_redraw(m_controller);
}

std::optional<LRESULT> ViewController::handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wparam,
                                                                   LPARAM lparam) {
  // Meaningful only when the C call returns true, that is, when it consumed the message; otherwise
  // the caller gets nothing and should handle the message itself.
  intptr_t result = 0;
  if (m_controller &&
      kestrel_view_controller_handle_top_level_window_message(
          m_controller, reinterpret_cast<KestrelNativeWindow>(window), message, wparam, lparam, &result))
    return result;
  return std::nullopt;
}

}  // namespace kestrel::host
