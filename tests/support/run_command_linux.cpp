/*
 * Runs commands through std::system and decodes the wait status; program paths are used as given.
 */
#include <sys/wait.h>

#include <cstdlib>

#include "run_command.h"

namespace kestrel::test {

int runShellCommand(const std::string &command) {
  const int status = std::system(command.c_str());
  // Gives the shell's exit code, or -1 when it did not exit normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string programPath(const std::string &buildPath) { return buildPath; }

}  // namespace kestrel::test
