#include "platform/key_model.h"

namespace kestrel {

// Windows sends a held key as press, press, ..., release already.
bool enableDetectableAutoRepeat() { return true; }

}  // namespace kestrel
