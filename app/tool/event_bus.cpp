/*
 * Keeps handlers in a map keyed by a rising id. add returns a Subscription whose cancel erases
 * that id, and post picks the matching ids at once but calls them later, on m_context's thread.
 */
#include "tool/event_bus.h"

namespace kestrel {

EventBus &EventBus::instance() {
  static EventBus bus;
  return bus;
}

Subscription EventBus::add(std::type_index type, Handler handler) {
  const uint64_t id = m_nextId++;
  m_handlers.emplace(id, std::make_pair(type, std::move(handler)));
  // Ids are never reused, so erasing after delivery or a second cancel touches nothing else.
  return Subscription([this, id] { m_handlers.erase(id); });
}

void EventBus::post(std::type_index type, std::any event) {
  std::vector<uint64_t> receivers;
  for (const auto &[id, entry] : m_handlers)
    if (entry.first == type) receivers.push_back(id);
  if (receivers.empty()) return;
  QMetaObject::invokeMethod(
      &m_context,
      [this, receivers = std::move(receivers), event = std::move(event)] {
        for (const uint64_t id : receivers) {
          const auto it = m_handlers.find(id);
          // A receiver cancelled between publication and delivery is skipped here.
          if (it == m_handlers.end()) continue;
          const Handler handler = it->second.second;  // a copy: the handler may cancel itself
          handler(event);
        }
      },
      Qt::QueuedConnection);
}

}  // namespace kestrel
