#pragma once

#include <QString>

namespace kestrel {

// The user's documents folder as the system names it: the file picker starts there and the saved
// playlist copies live in it.
QString documentsFolder();

}  // namespace kestrel
