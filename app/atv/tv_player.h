#pragma once

#include <QWidget>

namespace kestrel {

class TitleBar;

// The player screen: plays the channels of the playlist in use, full-window.
class TvPlayer : public QWidget {
  Q_OBJECT
 public:
  explicit TvPlayer(QWidget *parent = nullptr);

 private:
  TitleBar *m_titleBar;
};

}  // namespace kestrel
