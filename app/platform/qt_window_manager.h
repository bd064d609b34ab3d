#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/window_manager.h"

namespace kestrel {

// The window manager over a Qt top-level widget. Without the system frame it also lets the
// user resize the window from its edges and corners through the window system's own resize.
class QtWindowManager final : public WindowManager {
  Q_OBJECT
 public:
  explicit QtWindowManager(QWidget *window);

  // Also the title "Kestrel".
  void showWithStartOptions() override;

  void bringToFront() override;
  bool isFullScreen() override;
  void setFullScreen(bool on) override;
  void setTitleBarHidden() override;
  bool isMaximized() override;
  void maximize() override;
  void unmaximize() override;
  void minimize() override;
  void setAlwaysOnTop(bool on) override;
  void close() override;
  void startDragging() override;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  Qt::Edges edgesAt(const QPoint &globalPos) const;
  void setFlag(Qt::WindowType flag, bool on);

  QPointer<QWidget> m_window;
  bool m_wasFullScreen = false;
  bool m_resizeCursor = false;
};

}  // namespace kestrel
