#pragma once

#include <optional>
#include <vector>

#include "models/channel.h"

namespace kestrel {

// Where the player stands in the groups in use: a group by its place in the channel menu (1-based:
// the menu's first entry is the switch to another playlist) and a channel of that group (0-based).
// The arithmetic of the stored position, of Up and Down across groups and of their wrap-around,
// passing over groups left without channels.
struct ChannelPosition {
  int menuIndex = 1;
  int channelIndex = 0;

  friend bool operator==(const ChannelPosition &, const ChannelPosition &) = default;

  // True when the first group has a channel: there is something to play.
  static bool hasChannels(const std::vector<ChannelList> &groups);
  // The stored position where it names a channel; a channel past its group's end starts that group,
  // and anything else (absent, another group count, a group without channels) the first channel.
  static ChannelPosition restore(const std::vector<ChannelList> &groups, std::optional<long long> menuIndex,
                                 std::optional<long long> channelIndex);
  // True when the position names a channel of `groups`.
  bool isIn(const std::vector<ChannelList> &groups) const;

  // Down: the next channel, on to the first of the next group with channels, round to the start.
  ChannelPosition next(const std::vector<ChannelList> &groups) const;
  // Up: the previous channel, back to the last of the previous group with channels, round to the end.
  ChannelPosition previous(const std::vector<ChannelList> &groups) const;

  // The channel at this position; the position must be in `groups`.
  const Channel &channelIn(const std::vector<ChannelList> &groups) const;
};

}  // namespace kestrel
