#pragma once

#include <string_view>

namespace kestrel {

// True when `address`, exactly as it stands, names a network stream: one of the streaming
// schemes (http, https, rtmp and its variants, rtsp, rtp, udp, srt, mms, mmsh, in any case)
// followed by "://". Anything else would let a playlist make the media engine open local files,
// devices, descriptors of this process or one of its own nested protocols, so it is never opened.
// No white space is trimmed: the engine reads " http://x" as a local path.
bool isNetworkStreamAddress(std::string_view address);

}  // namespace kestrel
