/*
 * Checks isNetworkStreamAddress: HTTP(S), the RTMP variants, RTSP, RTP, UDP, SRT and MMS addresses
 * pass, with the scheme matched regardless of case, while files, devices, the engine's own
 * pseudo-protocols and malformed forms fail.
 */
#include "playlist/stream_address.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

// An address passes only when a known scheme starts at the very first character and is followed by
// "://". A leading space or tab, a single slash, missing slashes, an extra letter before or after
// the scheme, or a space inside it all fail, as does the empty address.
TEST(StreamAddress, OnlyNetworkStreamsAreOpened) {
  struct Case {
    std::string address;
    bool network;
  } cases[] = {
      {"http://example.com/live.m3u8", true},
      {"https://example.com/live.ts", true},
      {"HTTP://EXAMPLE.COM/A.TS", true},
      {"Https://example.com/x", true},
      {"rtmp://example.com/live/key", true},
      {"rtmpe://example.com/x", true},
      {"rtmps://example.com/x", true},
      {"rtmpt://example.com/x", true},
      {"rtmpte://example.com/x", true},
      {"rtmpts://example.com/x", true},
      {"rtsp://192.168.1.10:554/stream", true},
      {"rtp://239.0.0.1:5004", true},
      {"udp://@239.1.1.1:1234", true},
      {"srt://example.com:9000", true},
      {"mms://example.com/x", true},
      {"mmsh://example.com/x", true},
      // local files, devices, descriptors and the engine's own protocols
      {"file:///etc/passwd", false},
      {"FILE:///etc/passwd", false},
      {"/etc/passwd", false},
      {"channel.ts", false},
      {"C:\\Videos\\a.ts", false},
      {"fd://3", false},
      {" fd://3", false},
      {"fdclose://3", false},
      {"edl://http://example.com/a.ts", false},
      {"slice://0-100@file:///etc/passwd", false},
      {"appending://file:///tmp/a.ts", false},
      {"mf:///home/user", false},
      {"avdevice://x11grab::0", false},
      {"av://lavfi:testsrc", false},
      {"lavf://http://example.com/a.ts", false},
      {"ffmpeg://http://example.com/a.ts", false},
      {"memory://secret", false},
      {"hex://41", false},
      {"null://", false},
      {"dvd://1", false},
      {"data:text/plain,abc", false},
      {"ytdl://example", false},
      // malformed or padded forms the engine would read as local paths
      {"http:/example.com/a.ts", false},
      {"http:example.com", false},
      {" http://example.com/a.ts", false},
      {"\thttps://example.com/a.ts", false},
      {"httpx://example.com", false},
      {"xhttp://example.com", false},
      {"ht tp://example.com", false},
      {"://example.com", false},
      {"", false},
  };
  // The address is quoted in the failure message so that leading white space shows.
  for (const Case &c : cases) EXPECT_EQ(isNetworkStreamAddress(c.address), c.network) << '"' << c.address << '"';
}

}  // namespace
}  // namespace kestrel
