/*
 * Decides whether a playlist address may be opened by matching the text before the first "://"
 * against a fixed list of streaming schemes.
 */
#include "playlist/stream_address.h"

#include <array>

#include "tool/utf8.h"

namespace kestrel {
namespace {

constexpr std::array<std::string_view, 14> kNetworkSchemes = {
    "http", "https", "rtmp", "rtmpe", "rtmps", "rtmpt", "rtmpte", "rtmpts", "rtsp", "rtp", "udp", "srt", "mms", "mmsh",
};
constexpr std::string_view kSchemeEnd = "://";

}  // namespace

bool isNetworkStreamAddress(std::string_view address) {
  const size_t end = address.find(kSchemeEnd);
  if (end == std::string_view::npos) return false;
  const std::string_view scheme = address.substr(0, end);
  for (std::string_view known : kNetworkSchemes)
    if (utf8::equalsIgnoringAsciiCase(scheme, known)) return true;
  return false;
}

}  // namespace kestrel
