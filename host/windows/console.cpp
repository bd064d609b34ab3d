#include "console.h"

#include <windows.h>

#include <io.h>

#include <cstdio>
#include <iostream>

#include "engine/kestrel_engine.h"

namespace kestrel::host {
namespace {

void reopenOnConsole(std::FILE *stream) {
  std::FILE *unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stream) != 0) _dup2(_fileno(stdout), _fileno(stream));
}

// A program of the Windows subsystem starts with no standard streams unless its parent
// redirected them; redirected ones must stay where they point.
bool hasTarget(std::FILE *stream) {
  const int descriptor = _fileno(stream);
  if (descriptor < 0) return false;
  const intptr_t handle = _get_osfhandle(descriptor);
  return handle != -1 && handle != -2 && handle != 0;
}

void resyncStreams() {
  std::ios::sync_with_stdio(true);
  std::cout.clear();
  std::cerr.clear();
  kestrel_resync_output_streams();
}

}  // namespace

void attachConsole() {
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    bool reopened = false;
    for (std::FILE *stream : {stdout, stderr}) {
      if (hasTarget(stream)) continue;
      reopenOnConsole(stream);
      reopened = true;
    }
    if (reopened) resyncStreams();
    return;
  }
  if (IsDebuggerPresent() && AllocConsole()) {
    reopenOnConsole(stdout);
    reopenOnConsole(stderr);
    resyncStreams();
  }
}

}  // namespace kestrel::host
