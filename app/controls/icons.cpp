/*
 * Draws line icons into a 96 px transparent pixmap on a 24-unit grid, so one unit is 4 px. icon()
 * sets a round-capped pen 8 px wide, which is two units. draw() then picks the shape's strokes in
 * a switch. QIcon scales the large pixmap down to whatever size is asked for.
 */
#include "controls/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace kestrel::icons {
namespace {

constexpr int kCanvas = 96;  // drawn large, scaled down by the icon

void draw(QPainter &p, Shape shape) {
  const double u = kCanvas / 24.0;  // a 24-unit grid
  auto r = [u](double x, double y, double w, double h) { return QRectF(x * u, y * u, w * u, h * u); };
  auto pt = [u](double x, double y) { return QPointF(x * u, y * u); };
  switch (shape) {
    case Shape::Gear: {
      // Eight spokes, 45° apart, run from radius 6.5 to 9.5 units. save() and restore() undo each
      // translate and rotate.
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(pt(12, 12));
        p.rotate(i * 45.0);
        p.drawLine(QPointF(0, -6.5 * u), QPointF(0, -9.5 * u));
        p.restore();
      }
      // A ring of radius 6 units with a hole of radius 2.5 units.
      p.drawEllipse(pt(12, 12), 6 * u, 6 * u);
      p.drawEllipse(pt(12, 12), 2.5 * u, 2.5 * u);
      break;
    }
    case Shape::BackArrow:
      p.drawLine(pt(20, 12), pt(4, 12));
      p.drawLine(pt(4, 12), pt(11, 5));
      p.drawLine(pt(4, 12), pt(11, 19));
      break;
    case Shape::PadlockClosed:
    case Shape::PadlockOpen: {
      // The padlock body is 14 by 10 units, with its top at y = 11.
      p.drawRoundedRect(r(5, 11, 14, 10), 1.5 * u, 1.5 * u);
      QPainterPath shackle;
      const double right = shape == Shape::PadlockClosed ? 16 : 20;
      shackle.moveTo(pt(8, 11));
      shackle.lineTo(pt(8, 7.5));
      // The arc starts at the left, (8, 7.5), and sweeps 180° over the top to (16, 7.5).
      shackle.arcTo(r(8, 3.5, 8, 8), 180, -180);
      // Only the closed lock has a right leg down into the body. The open lock's shackle is
      // instead lifted 2 units, which leaves its left leg clear of the body.
      if (shape == Shape::PadlockClosed) shackle.lineTo(pt(right, 11));
      p.drawPath(shape == Shape::PadlockClosed ? shackle : shackle.translated(0, -2 * u));
      break;
    }
    case Shape::Minus:
      p.drawLine(pt(5, 12), pt(19, 12));
      break;
    case Shape::Square:
      p.drawRect(r(5, 5, 14, 14));
      break;
    case Shape::TwoSquares:
      p.drawRect(r(4, 8, 12, 12));
      // The polyline draws only the top and right edges of a second square, offset 4 units up and
      // right, so the part behind the front square is left out.
      p.drawPolyline(QPolygonF({pt(8, 8), pt(8, 4), pt(20, 4), pt(20, 16), pt(16, 16)}));
      break;
    case Shape::FullScreenCorners:
      // Four L-shaped corners, each leg 5 units long.
      p.drawPolyline(QPolygonF({pt(4, 9), pt(4, 4), pt(9, 4)}));
      p.drawPolyline(QPolygonF({pt(15, 4), pt(20, 4), pt(20, 9)}));
      p.drawPolyline(QPolygonF({pt(20, 15), pt(20, 20), pt(15, 20)}));
      p.drawPolyline(QPolygonF({pt(9, 20), pt(4, 20), pt(4, 15)}));
      break;
    case Shape::Cross:
      p.drawLine(pt(6, 6), pt(18, 18));
      p.drawLine(pt(18, 6), pt(6, 18));
      break;
    case Shape::Chevron:
      p.drawPolyline(QPolygonF({pt(9, 5), pt(16, 12), pt(9, 19)}));
      break;
    case Shape::PlayCircle:
      p.drawEllipse(pt(12, 12), 9 * u, 9 * u);
      // No brush is set, so the triangle is drawn as an outline only.
      p.drawPolygon(QPolygonF({pt(10, 8), pt(16, 12), pt(10, 16)}));
      break;
  }
}

}  // namespace

QIcon icon(Shape shape, QColor color) {
  QPixmap pixmap(kCanvas, kCanvas);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color, kCanvas / 12.0);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  draw(painter, shape);
  // Painting is ended before the pixmap goes into the icon.
  painter.end();
  return QIcon(pixmap);
}

}  // namespace kestrel::icons
