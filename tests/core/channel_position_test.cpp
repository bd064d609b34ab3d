/*
 * Checks ChannelPosition against groups built with a chosen number of default channels each:
 * restoring a stored position, stepping down and up through every channel with wrap-around, and
 * telling whether a position names a channel. Group numbers start at 1 and channel numbers at 0,
 * so {1, 0} is the first channel.
 */
#include "models/channel_position.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {

// GoogleTest's printer for positions, found by argument-dependent lookup, so not in the unnamed namespace.
void PrintTo(const ChannelPosition &p, std::ostream *out);
// Prints a position as group/channel, for example 2/1.
void PrintTo(const ChannelPosition &p, std::ostream *out) { *out << p.menuIndex << "/" << p.channelIndex; }

namespace {

// Groups with the given numbers of channels.
std::vector<ChannelList> groups(std::initializer_list<int> sizes) {
  std::vector<ChannelList> result;
  for (int size : sizes) {
    ChannelList group;
    // Names run G0, G1 and so on by place in the result.
    group.name = "G" + std::to_string(result.size());
    for (int c = 0; c < size; ++c) group.channels.push_back(Channel{});
    result.push_back(std::move(group));
  }
  return result;
}

// Restore keeps a valid group and falls back to its first channel for a bad or missing channel
// number; a missing, out-of-range or empty group gives {1, 0}. A missing group with channel 1
// gives {1, 1}, so the channel is kept when group 1 has it.
TEST(ChannelPosition, TheStoredPositionWhereItNamesAChannel) {
  const auto g = groups({2, 3, 0});
  struct Case {
    std::optional<long long> menu, channel;
    ChannelPosition expected;
  } cases[] = {
      {std::nullopt, std::nullopt, {1, 0}},  // nothing stored
      {2, 1, {2, 1}},
      {2, 2, {2, 2}},
      {2, 3, {2, 0}},  // past the group's end: its first channel
      {2, -1, {2, 0}},
      {2, std::nullopt, {2, 0}},
      {0, 1, {1, 0}},  // no such group: the very first channel
      {4, 0, {1, 0}},
      {3, 0, {1, 0}},  // a group without channels
      {1LL << 40, 0, {1, 0}},
      {std::nullopt, 1, {1, 1}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ChannelPosition::restore(g, c.menu, c.channel), c.expected)
        << c.menu.value_or(-99) << "/" << c.channel.value_or(-99);
}

// Stepping skips groups without channels and wraps past either end: with sizes {2, 0, 0, 1, 0},
// down from {1, 1} passes groups 2 and 3 to {4, 0}, and with {1, 0, 3, 0}, up from {1, 0} wraps
// round to {3, 2}.
TEST(ChannelPosition, DownAndUpWalkEveryChannelAndWrapPastEmptyGroups) {
  struct Case {
    const char *name;
    std::vector<ChannelList> groups;
    ChannelPosition from, down, up;
  } cases[] = {
      {"within a group", groups({3}), {1, 1}, {1, 2}, {1, 0}},
      {"last of a group to the next", groups({2, 2}), {1, 1}, {2, 0}, {1, 0}},
      {"first of group 3 up to the last of group 2", groups({1, 4, 2}), {3, 0}, {3, 1}, {2, 3}},
      {"last of the last group wraps to the first", groups({2, 2}), {2, 1}, {1, 0}, {2, 0}},
      {"first of the first wraps to the last of the last", groups({2, 3}), {1, 0}, {1, 1}, {2, 2}},
      {"one channel in all", groups({1}), {1, 0}, {1, 0}, {1, 0}},
      {"empty groups are passed over", groups({2, 0, 0, 1, 0}), {1, 1}, {4, 0}, {1, 0}},
      {"and passed over upwards, round the end", groups({1, 0, 3, 0}), {1, 0}, {3, 0}, {3, 2}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.from.next(c.groups), c.down) << c.name;
    EXPECT_EQ(c.from.previous(c.groups), c.up) << c.name;
  }
}

// A position is in the groups only when its group exists and has that channel; hasChannels needs
// at least one channel in any group.
TEST(ChannelPosition, OnlyPositionsOfAChannelAreIn) {
  const auto g = groups({2, 0});
  EXPECT_TRUE((ChannelPosition{1, 1}.isIn(g)));
  EXPECT_FALSE((ChannelPosition{1, 2}.isIn(g)));
  EXPECT_FALSE((ChannelPosition{2, 0}.isIn(g)));
  EXPECT_FALSE((ChannelPosition{0, 0}.isIn(g)));
  EXPECT_FALSE((ChannelPosition{3, 0}.isIn(g)));
  EXPECT_FALSE((ChannelPosition{1, -1}.isIn(g)));
  EXPECT_TRUE(ChannelPosition::hasChannels(g));
  EXPECT_FALSE(ChannelPosition::hasChannels(groups({0, 2})));
  EXPECT_FALSE(ChannelPosition::hasChannels({}));
}

}  // namespace
}  // namespace kestrel
