/*
 * Tracks the process-wide scaler: the first one constructed becomes current until it is destroyed.
 * setWindowSize recomputes the design canvas and emits changed.
 */
#include "common/design_scaler.h"

namespace kestrel {
namespace {
DesignScaler *g_current = nullptr;
}

QSizeF DesignScaler::designSizeFor(double width, double height) {
  if (width <= 0 || height <= 0) return {640, 360};
  // 0.5625 is 9/16. For example, 1280 x 720 gives exactly 0.5625 and so 640 x 360, while 1600 x
  // 600 gives 0.375 and so 800 x 300.
  if (height / width >= 0.5625) return {640, 360};
  return {width / height * 300, 300};
}

DesignScaler &DesignScaler::current() {
  static DesignScaler fallback{Standalone{}};
  return g_current ? *g_current : fallback;
}

DesignScaler::DesignScaler() {
  if (!g_current) g_current = this;
}

DesignScaler::~DesignScaler() {
  if (g_current == this) g_current = nullptr;
}

void DesignScaler::setWindowSize(double width, double height) {
  if (width <= 0 || height <= 0) return;
  m_width = width;
  m_height = height;
  m_design = designSizeFor(width, height);
  Q_EMIT changed();
}

}  // namespace kestrel
