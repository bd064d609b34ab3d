#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

#include "controls/arrow_focus.h"

class QKeyEvent;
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
class TitleBar : public QWidget, public FocusRow {
  Q_OBJECT
 public:
  explicit TitleBar(TitleBarConfig config, QWidget *parent = nullptr);

  const TitleBarConfig &config() const { return m_config; }
  void setTitleText(const QString &text);

  // Remote keys: the bar is entered at one button (fullscreen on the player, the back arrow or gear
  // elsewhere); Left and Right move along it without leaving it, Up stays, and Down (or Escape,
  // where Escape does not leave the page) gives the focus back to where it came from.
  void enterFromBelow() override;
  void setVisible(bool visible) override;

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
  bool buttonKey(QToolButton *button, QKeyEvent *event);
  void moveAlong(QToolButton *from, int step);
  void giveFocusBack();
  QToolButton *entry() const;
  // Left to right, as the arrows walk them.
  std::array<QToolButton *, 5> buttons() const {
    return {m_navigation, m_alwaysOnTop, m_minimize, m_sizeButton, m_close};
  }

  TitleBarConfig m_config;
  QHBoxLayout *m_layout;
  QToolButton *m_navigation;
  QLabel *m_title;
  QToolButton *m_alwaysOnTop;
  QToolButton *m_minimize;
  QToolButton *m_sizeButton;
  QToolButton *m_close;
  QWidget *m_gap;
  QPointer<QWidget> m_cameFrom;  // where the focus was when the bar was entered
};

}  // namespace kestrel
