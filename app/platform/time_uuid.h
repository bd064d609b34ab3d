#pragma once

#include <array>

namespace kestrel {

// A new version-1 (time-based) UUID from the system, as its 16 bytes in text order (the first
// byte gives the first two hex digits of the standard form).
std::array<unsigned char, 16> newTimeUuid();

}  // namespace kestrel
