#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;
class QHBoxLayout;

namespace kestrel {

struct TitleBarConfig {
  QString titleText;
  bool showBackButton = false;        // a back arrow instead of the settings gear
  bool showFullScreenButton = false;  // fullscreen instead of maximize/restore
  bool hideWhenFullScreen = false;
  std::function<void()> onClose;  // without it, the close button closes the window
};

// The app's own title bar: navigation button, centred title, always-on-top, minimise,
// maximize/restore or fullscreen, close. The whole bar moves the window when dragged.
class TitleBar : public QWidget {
  Q_OBJECT
 public:
  explicit TitleBar(TitleBarConfig config, QWidget *parent = nullptr);

  const TitleBarConfig &config() const { return m_config; }
  void setTitleText(const QString &text);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

 private:
  QToolButton *addButton(const char *name, std::function<void()> action);
  void refresh();
  void relayout();
  void toggleAlwaysOnTop();
  void toggleFullScreen();
  void toggleMaximized();
  void closePressed();
  void leavePage();

  TitleBarConfig m_config;
  QHBoxLayout *m_layout;
  QToolButton *m_navigation;
  QLabel *m_title;
  QToolButton *m_alwaysOnTop;
  QToolButton *m_minimize;
  QToolButton *m_sizeButton;
  QToolButton *m_close;
  QWidget *m_gap;
};

}  // namespace kestrel
