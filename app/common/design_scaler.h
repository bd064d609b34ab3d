#pragma once

#include <QObject>
#include <QSizeF>

namespace kestrel {

// Converts design units into logical pixels. The design canvas follows the window's aspect:
// 640 x 360 for windows at least as tall as 16:9, otherwise 300 high and as wide as the aspect gives.
class DesignScaler : public QObject {
  Q_OBJECT
 public:
  static QSizeF designSizeFor(double width, double height);

  // The scaler of the running application (set by the root); a 1280 x 764 window until then.
  static DesignScaler &current();

  DesignScaler();
  ~DesignScaler() override;

  void setWindowSize(double width, double height);
  QSizeF designSize() const { return m_design; }

  double widthFactor() const { return m_width / m_design.width(); }
  // Windows lower than 700 pixels are scaled as if they were 700 high.
  double heightFactor() const { return std::max(m_height, 700.0) / m_design.height(); }
  double textFactor() const { return std::min(widthFactor(), heightFactor()); }

  double w(double units) const { return units * widthFactor(); }
  double h(double units) const { return units * heightFactor(); }
  double sp(double units) const { return units * textFactor(); }
  int wi(double units) const { return qRound(w(units)); }
  int hi(double units) const { return qRound(h(units)); }
  int spi(double units) const { return qRound(sp(units)); }

 Q_SIGNALS:
  void changed();

 private:
  struct Standalone {};
  explicit DesignScaler(Standalone) {}  // the stand-in current() gives: never becomes current itself

  double m_width = 1280;
  double m_height = 764;
  QSizeF m_design{640, 360};
};

}  // namespace kestrel
