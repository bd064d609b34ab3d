#pragma once

#include <QString>

namespace kestrel {

// The running application's version text, such as "1.30.1" (without the build number).
QString packageVersion();

}  // namespace kestrel
