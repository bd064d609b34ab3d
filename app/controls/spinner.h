#pragma once

#include <QTimer>
#include <QWidget>

namespace kestrel {

// A white circular spinner that turns while shown. It never takes input.
class Spinner : public QWidget {
  Q_OBJECT
 public:
  explicit Spinner(QWidget *parent = nullptr);

  // The diameter of the circle; 0 follows the widget's size.
  void setDiameter(double diameter) { m_diameter = diameter; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

 private:
  QTimer m_spin;
  int m_angle = 0;
  double m_diameter = 0;
};

}  // namespace kestrel
