/*
 * Copies argv after argv[0] unchanged; with argc of 0 or 1 the list is empty.
 */
#include "platform/program_arguments.h"

namespace kestrel {

std::vector<std::string> programArguments(int argc, char **argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace kestrel
