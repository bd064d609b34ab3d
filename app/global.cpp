#include "global.h"

namespace kestrel {

Global &Global::instance() {
  static Global global;
  return global;
}

}  // namespace kestrel
