#pragma once

#include <optional>
#include <string>

namespace kestrel {

// The name of the user's preferred locale as the system reports it ("en_GB.UTF-8",
// "zh-Hans-CN"); nothing when it reports none.
std::optional<std::string> systemLocaleName();

}  // namespace kestrel
