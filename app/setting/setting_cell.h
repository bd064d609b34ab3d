#pragma once

#include <QWidget>
#include <functional>

class QLabel;

namespace kestrel {

// One row of the settings list: its text, a chevron, and a divider under it. A click, Enter,
// Space or Select runs the action.
class SettingCell : public QWidget {
  Q_OBJECT
 public:
  SettingCell(const QString &cellText, std::function<void()> tapAction, QWidget *parent = nullptr);

  QString cellText() const;
  void activate();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void relayout();

  QLabel *m_text;
  QLabel *m_chevron;
  std::function<void()> m_tapAction;
};

}  // namespace kestrel
