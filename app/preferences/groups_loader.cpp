#include "preferences/groups_loader.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThreadPool>
#include <exception>
#include <mutex>
#include <utility>

#include "store/playback_state.h"

namespace kestrel::groups_loader {
namespace {

// The one read ahead: started on the store's opening thread, taken by the first load() of the
// same text (the very same string object, so an identical text stored since does not count).
struct ReadAhead {
  std::mutex mutex;
  std::shared_ptr<const std::string> text;
  bool finished = false;
  Groups groups;
  std::vector<std::function<void(Groups)>> waiting;  // loads that came while it ran
};

ReadAhead &readAhead() {
  static ReadAhead instance;
  return instance;
}

// Hands finished reads to the UI thread. Its own receiver, so that deliverReady() can run the
// ones already queued without running anything else that waits in the event queue.
class Deliverer : public QObject {
 public:
  struct Delivery : QEvent {
    explicit Delivery(std::function<void()> work) : QEvent(QEvent::User), run(std::move(work)) {}
    std::function<void()> run;
  };

  using QObject::QObject;

  // First called by load(), on the UI thread, before any worker can post to it.
  static Deliverer *instance() {
    static QPointer<Deliverer> deliverer;
    if (!deliverer) deliverer = new Deliverer(qApp);
    return deliverer;
  }

 protected:
  bool event(QEvent *event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    static_cast<Delivery *>(event)->run();
    return true;
  }
};

void deliver(std::function<void(Groups)> done, Groups groups) {
  QCoreApplication::postEvent(
      Deliverer::instance(),
      new Deliverer::Delivery([done = std::move(done), groups = std::move(groups)] { done(groups); }));
}

// Hands the groups read ahead of `stored` to the loads waiting for them, or keeps them for the next.
void finishReadAhead(const std::shared_ptr<const std::string> &stored, Groups groups) {
  std::vector<std::function<void(Groups)>> waiting;
  {
    ReadAhead &ahead = readAhead();
    std::lock_guard lock(ahead.mutex);
    if (ahead.text != stored) return;  // given up for another text meanwhile
    if (ahead.waiting.empty()) {
      ahead.finished = true;
      ahead.groups = std::move(groups);
      return;
    }
    waiting = std::exchange(ahead.waiting, {});
    ahead.text.reset();
  }
  for (auto &done : waiting) deliver(std::move(done), groups);
}

// Groups filled in by `fill`; null when it throws (text that cannot be deciphered or parsed).
template <typename Fill>
Groups groupsFrom(Fill fill) {
  auto groups = std::make_shared<std::vector<ChannelList>>();
  try {
    fill(*groups);
  } catch (const std::exception &) {
    return nullptr;
  }
  return groups;
}

void startReadAhead(const std::shared_ptr<const std::string> &stored) {
  ReadAhead &ahead = readAhead();
  std::lock_guard lock(ahead.mutex);
  ahead.text = stored;
  ahead.finished = false;
  ahead.groups.reset();
}

}  // namespace

Groups read(const std::string *stored) {
  return groupsFrom([stored](std::vector<ChannelList> &groups) {
    playback_state::groupsFromStoredText(stored ? std::string_view(*stored) : std::string_view(), groups);
  });
}

Job readAheadForStart(const PreferenceStore &store) {
  std::shared_ptr<const std::string> stored = playback_state::storedGroupsInUse(store);
  if (!playback_state::playerIsHome(store) || !stored) return {};
  startReadAhead(stored);
  return [stored] { finishReadAhead(stored, read(stored.get())); };
}

void readAheadStored(std::shared_ptr<const std::string> stored, std::string json) {
  if (!stored) return;
  startReadAhead(stored);
  QThreadPool::globalInstance()->start([stored = std::move(stored), json = std::move(json)] {
    finishReadAhead(stored,
                    groupsFrom([&json](std::vector<ChannelList> &groups) { channelListsFromJsonText(json, groups); }));
  });
}

void load(std::shared_ptr<const std::string> stored, std::function<void(Groups)> done) {
  Deliverer::instance();
  {
    ReadAhead &ahead = readAhead();
    std::lock_guard lock(ahead.mutex);
    if (stored && ahead.text == stored) {
      if (!ahead.finished) {
        ahead.waiting.push_back(std::move(done));
        return;
      }
      ahead.text.reset();
      return deliver(std::move(done), std::exchange(ahead.groups, {}));
    }
    // Another text is wanted: whatever was read ahead is of no use any more.
    ahead.text.reset();
    ahead.finished = false;
    ahead.groups.reset();
  }
  QThreadPool::globalInstance()->start(
      [stored = std::move(stored), done = std::move(done)]() mutable { deliver(std::move(done), read(stored.get())); });
}

void deliverReady() { QCoreApplication::sendPostedEvents(Deliverer::instance(), QEvent::User); }

}  // namespace kestrel::groups_loader
