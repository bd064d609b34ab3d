#pragma once

#include <QString>

namespace kestrel::test {

// Short MPEG-TS streams (160 × 90, MPEG-2 video, MP2 sound) made by make_test_streams.sh the first
// time they are asked for.
struct TestStreams {
  QString error;  // why they could not be made; empty when all is well
  QString bars;   // 2 s of colour bars and a tone
  QString red;    // 60 s of plain red: still playing long after any test has looked
  QString blue;   // 3 s of blue above, yellow below: shows which way up the picture is
  QString hls;    // folder: bars as HLS, index.m3u8 and segments seg0.ts... enciphered with key.bin
};

const TestStreams &testStreams();

}  // namespace kestrel::test
