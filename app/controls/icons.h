#pragma once

#include <QColor>
#include <QIcon>

namespace kestrel::icons {

enum class Shape {
  Gear,
  BackArrow,
  PadlockClosed,
  PadlockOpen,
  Minus,
  Square,
  TwoSquares,
  FullScreenCorners,
  Cross,
  Chevron,
  PlayCircle,
};

// The app's line icons, drawn rather than shipped as files.
QIcon icon(Shape shape, QColor color = Qt::white);

}  // namespace kestrel::icons
