/*
 * A process-wide singleton of three window flags. Each setter, and reset, stores the value and
 * emits changed even when nothing differs, so listeners redraw on repeated values.
 */
#include "providers/title_bar_state_model.h"

namespace kestrel {

TitleBarStateModel &TitleBarStateModel::instance() {
  static TitleBarStateModel model;
  return model;
}

void TitleBarStateModel::setIsAlwaysOntop(bool value) {
  m_isAlwaysOntop = value;
  Q_EMIT changed();
}

void TitleBarStateModel::setIsMaxMized(bool value) {
  m_isMaxMized = value;
  Q_EMIT changed();
}

void TitleBarStateModel::setIsFullScreen(bool value) {
  m_isFullScreen = value;
  Q_EMIT changed();
}

void TitleBarStateModel::reset() {
  m_isAlwaysOntop = m_isMaxMized = m_isFullScreen = false;
  Q_EMIT changed();
}

}  // namespace kestrel
