#pragma once

#include <QObject>

namespace kestrel {

// The window's state as the title bars and the channel menu draw it. One for the process;
// every setter notifies, also when the value did not change.
class TitleBarStateModel : public QObject {
  Q_OBJECT
 public:
  static TitleBarStateModel &instance();

  bool isAlwaysOntop() const { return m_isAlwaysOntop; }
  bool isMaxMized() const { return m_isMaxMized; }
  bool isFullScreen() const { return m_isFullScreen; }

  void setIsAlwaysOntop(bool value);
  void setIsMaxMized(bool value);
  void setIsFullScreen(bool value);

  // Back to the state of a fresh start (tests).
  void reset();

 Q_SIGNALS:
  void changed();

 private:
  bool m_isAlwaysOntop = false;
  bool m_isMaxMized = false;
  bool m_isFullScreen = false;
};

}  // namespace kestrel
