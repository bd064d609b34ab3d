/*
 * On Linux, libmpv is looked for only under its 2.x soname.
 */
#include "platform/mpv_library_names.h"

namespace kestrel {

// The array is static, so the span stays valid after the call returns.
std::span<const char *const> mpvLibraryNames() {
  static constexpr const char *kNames[] = {"libmpv.so.2"};
  return kNames;
}

}  // namespace kestrel
