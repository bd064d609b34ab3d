#pragma once

#include <string>

namespace kestrel::test {

// Runs a command line through the system's shell and gives the program's exit code.
int runShellCommand(const std::string &command);

// Where a program built with the tests is run from: `buildPath` as the build gave it, in the form
// the shell of the system under test understands.
std::string programPath(const std::string &buildPath);

}  // namespace kestrel::test
