#pragma once

#include <QWidget>

namespace kestrel {

// The about box: logo, "Kestrel" in bold, "v" + the version, and the product text.
class AppAboutDialog : public QWidget {
  Q_OBJECT
 public:
  explicit AppAboutDialog(const QString &versionInfo, QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace kestrel
