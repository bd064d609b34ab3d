/*
 * Checks the event bus's delivery rules. Publish only queues an event, and handlers run later from
 * the Qt event loop in publication order. A subscription receives only events published while it
 * is live and not cancelled before delivery.
 */
#include "tool/event_bus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace kestrel {
namespace {

TEST(EventBus, DeliversAfterThePublisherReturnsInPublicationOrder) {
  std::vector<QString> seen;
  Subscription lists = eventBus().subscribe<ChannelListsChangedEvent>(
      [&](const ChannelListsChangedEvent &) { seen.push_back(QStringLiteral("lists")); });
  Subscription channels = eventBus().subscribe<ChangChannelEvent>([&](const ChangChannelEvent &e) {
    seen.push_back(QStringLiteral("channel %1/%2").arg(e.menuIndex).arg(e.channelIndex));
  });
  // The aggregate order is channel index first, then menu index: the handler prints
  // menuIndex/channelIndex, so {3, 2} shows as "channel 2/3".
  eventBus().publish(ChangChannelEvent{3, 2});
  eventBus().publish(ChannelListsChangedEvent{});
  eventBus().publish(ChangChannelEvent{0, 1});
  EXPECT_TRUE(seen.empty()) << "handlers must not run inside publish";
  QCoreApplication::processEvents();
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("channel 2/3"), QStringLiteral("lists"),
                                        QStringLiteral("channel 1/0")}));
}

TEST(EventBus, CancelledOrLateSubscribersReceiveNothing) {
  int received = 0;
  eventBus().publish(ChannelListsChangedEvent{});  // nobody listens: lost
  {
    Subscription gone =
        eventBus().subscribe<ChannelListsChangedEvent>([&](const ChannelListsChangedEvent &) { ++received; });
  }
  Subscription cancelled =
      eventBus().subscribe<ChannelListsChangedEvent>([&](const ChannelListsChangedEvent &) { ++received; });
  eventBus().publish(ChannelListsChangedEvent{});
  cancelled.cancel();  // before delivery
  Subscription late =
      eventBus().subscribe<ChannelListsChangedEvent>([&](const ChannelListsChangedEvent &) { ++received; });
  // The queued event finds no live handler. gone ended with its scope, cancelled was cancelled
  // before the loop ran, and late subscribed after the event was published, so nothing is counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(received, 0);
  eventBus().publish(ChannelListsChangedEvent{});
  QCoreApplication::processEvents();
  EXPECT_EQ(received, 1);
}

}  // namespace
}  // namespace kestrel
