#pragma once

#include <QWidget>

namespace kestrel {

class Spinner;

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
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  Spinner *m_spinner;
};

}  // namespace kestrel
