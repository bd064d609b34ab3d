#pragma once

namespace kestrel {

// The user agent sent with a stream's requests when its playlist names none for it.
inline constexpr char userAgentHeader[] = "User-Agent";
inline constexpr char streamUserAgent[] =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/13.0 "
    "Safari/605.1.15";

}  // namespace kestrel
