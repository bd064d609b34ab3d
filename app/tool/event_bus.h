#pragma once

#include <QObject>
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

namespace kestrel {

// The playlists in use changed: the player reloads its groups.
struct ChannelListsChangedEvent {};

// The channel menu chose a channel: `menuIndex` counts groups from 1, `channelIndex` from 0.
struct ChangChannelEvent {
  int channelIndex = 0;
  int menuIndex = 1;
};

// Cancels its subscription when destroyed (or on cancel()).
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
  Subscription(Subscription &&other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
  Subscription &operator=(Subscription &&other) noexcept {
    if (this != &other) {
      cancel();
      m_cancel = std::exchange(other.m_cancel, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription &) = delete;
  Subscription &operator=(const Subscription &) = delete;
  ~Subscription() { cancel(); }

  void cancel() {
    if (auto cancel = std::exchange(m_cancel, nullptr)) cancel();
  }

 private:
  std::function<void()> m_cancel;
};

// Typed publish/subscribe between screens. Delivery is queued: handlers run as separate steps
// after the publishing step returns, in the order of publication, for those subscribed when the
// event was published and still subscribed when it arrives. An event nobody listens to is lost.
class EventBus {
 public:
  static EventBus &instance();

  template <typename Event>
  [[nodiscard]] Subscription subscribe(std::function<void(const Event &)> handler) {
    return add(typeid(Event),
               [handler = std::move(handler)](const std::any &event) { handler(std::any_cast<const Event &>(event)); });
  }

  template <typename Event>
  void publish(Event event) {
    post(typeid(Event), std::any(std::move(event)));
  }

 private:
  using Handler = std::function<void(const std::any &)>;

  Subscription add(std::type_index type, Handler handler);
  void post(std::type_index type, std::any event);

  QObject m_context;  // queued calls run on the thread that owns it: the UI thread
  uint64_t m_nextId = 1;
  std::map<uint64_t, std::pair<std::type_index, Handler>> m_handlers;
};

// The process-wide bus.
inline EventBus &eventBus() { return EventBus::instance(); }

}  // namespace kestrel
