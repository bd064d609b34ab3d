#include "playlist/stream_address.h"

#include <array>

namespace kestrel {
namespace {

constexpr std::array<std::string_view, 14> kNetworkSchemes = {
    "http", "https", "rtmp", "rtmpe", "rtmps", "rtmpt", "rtmpte", "rtmpts", "rtsp", "rtp", "udp", "srt", "mms", "mmsh",
};
constexpr std::string_view kSchemeEnd = "://";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view text, std::string_view lowercase) {
  if (text.size() != lowercase.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (lower(text[i]) != lowercase[i]) return false;
  return true;
}

}  // namespace

bool isNetworkStreamAddress(std::string_view address) {
  const size_t end = address.find(kSchemeEnd);
  if (end == std::string_view::npos) return false;
  const std::string_view scheme = address.substr(0, end);
  for (std::string_view known : kNetworkSchemes)
    if (equalsIgnoringCase(scheme, known)) return true;
  return false;
}

}  // namespace kestrel
