#include "platform/mpv_library_names.h"

namespace kestrel {

std::span<const char *const> mpvLibraryNames() {
  // The name of mpv's own development builds first, then the one some packagers use.
  static constexpr const char *kNames[] = {"libmpv-2.dll", "mpv-2.dll"};
  return kNames;
}

}  // namespace kestrel
