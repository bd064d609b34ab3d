/*
 * Sets the two window flags that let mouse input through and refuse focus.
 */
#include <QWindow>

#include "platform/input_pass_through.h"

namespace kestrel {

void letInputPassThrough(QWindow &window) {
  window.setFlag(Qt::WindowTransparentForInput);
  window.setFlag(Qt::WindowDoesNotAcceptFocus);
}

}  // namespace kestrel
