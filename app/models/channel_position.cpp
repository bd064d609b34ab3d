/*
 * Does the position arithmetic over a list of groups: it restores a stored pair, checks bounds,
 * steps to the next or previous channel with wrap-around and looks up the channel. menuIndex 1
 * stands for groups[0]. The step and lookup functions do no bounds checks of their own and rely on
 * the position being in `groups`; the wrapping walk also relies on at least one group having
 * channels.
 */
#include "models/channel_position.h"

namespace kestrel {
namespace {

int channelCount(const std::vector<ChannelList> &groups, int menuIndex) {
  // No bounds check: the caller passes a menuIndex in 1..groups.size().
  return static_cast<int>(groups[static_cast<size_t>(menuIndex - 1)].channels.size());
}

// The group (1-based) after or before `menuIndex`, round the end, that has channels. The first
// group has channels whenever anything plays, so the walk ends.
int neighbourGroup(const std::vector<ChannelList> &groups, int menuIndex, int step) {
  const int count = static_cast<int>(groups.size());
  int group = menuIndex;
  do {
    // Adding count keeps the left operand non-negative for step -1. With 3 groups, from 3 with +1:
    // (3-1+1+3)%3+1 = 1; from 1 with -1: (1-1-1+3)%3+1 = 3.
    group = (group - 1 + step + count) % count + 1;
  } while (channelCount(groups, group) == 0);
  return group;
}

}  // namespace

bool ChannelPosition::hasChannels(const std::vector<ChannelList> &groups) {
  return !groups.empty() && !groups.front().channels.empty();
}

ChannelPosition ChannelPosition::restore(const std::vector<ChannelList> &groups, std::optional<long long> menuIndex,
                                         std::optional<long long> channelIndex) {
  const long long menu = menuIndex.value_or(1);
  const long long channel = channelIndex.value_or(0);
  if (menu < 1 || menu > static_cast<long long>(groups.size())) return {};
  const int group = static_cast<int>(menu);
  // A stored group without channels cannot occur; should one appear, start at the beginning.
  if (channelCount(groups, group) == 0) return {};
  // A channel past the group's end starts that group at its first channel.
  if (channel < 0 || channel >= channelCount(groups, group)) return {group, 0};
  return {group, static_cast<int>(channel)};
}

bool ChannelPosition::isIn(const std::vector<ChannelList> &groups) const {
  return menuIndex >= 1 && menuIndex <= static_cast<int>(groups.size()) && channelIndex >= 0 &&
         channelIndex < channelCount(groups, menuIndex);
}

ChannelPosition ChannelPosition::next(const std::vector<ChannelList> &groups) const {
  if (channelIndex < channelCount(groups, menuIndex) - 1) return {menuIndex, channelIndex + 1};
  // With only one group holding channels, the walk comes back to that same group, so stepping from
  // its last channel gives its first.
  return {neighbourGroup(groups, menuIndex, +1), 0};
}

ChannelPosition ChannelPosition::previous(const std::vector<ChannelList> &groups) const {
  if (channelIndex > 0) return {menuIndex, channelIndex - 1};
  const int group = neighbourGroup(groups, menuIndex, -1);
  // Lands on the last channel of the group found.
  return {group, channelCount(groups, group) - 1};
}

const Channel &ChannelPosition::channelIn(const std::vector<ChannelList> &groups) const {
  // Unchecked indexing; call only when isIn holds.
  return groups[static_cast<size_t>(menuIndex - 1)].channels[static_cast<size_t>(channelIndex)];
}

}  // namespace kestrel
