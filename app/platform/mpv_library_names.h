#pragma once

#include <span>

namespace kestrel {

// The file names libmpv is looked for under, in turn; all are builds of its 2.x client API.
std::span<const char *const> mpvLibraryNames();

}  // namespace kestrel
