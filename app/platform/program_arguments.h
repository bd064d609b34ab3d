#pragma once

#include <string>
#include <vector>

namespace kestrel {

// The program's arguments after its name, as UTF-8. On Windows they are taken from the wide
// command line, since `argv` there is in the narrow code page and loses most of the world's names.
std::vector<std::string> programArguments(int argc, char **argv);

}  // namespace kestrel
