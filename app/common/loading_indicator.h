#pragma once

#include <QTimer>
#include <QWidget>

namespace kestrel {

// A centred spinner without text over the pages. It never blocks input: clicks and keys go
// through to the page below while it spins.
class LoadingIndicator : public QWidget {
  Q_OBJECT
 public:
  explicit LoadingIndicator(QWidget *root);
  ~LoadingIndicator() override;

  // The indicator of the running application (nothing happens without one).
  static void showLoading();
  static void dismiss();
  static bool isLoading();

 protected:
  void paintEvent(QPaintEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QTimer m_spin;
  int m_angle = 0;
};

}  // namespace kestrel
