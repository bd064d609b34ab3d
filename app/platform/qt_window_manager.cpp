/*
 * Drives a frameless Qt top-level widget as the app's window, through Qt window states and flags.
 * One event filter does two jobs: it turns the window's full-screen transitions into signals, and
 * it watches mouse events from every widget in the window. With those it shows resize cursors near
 * the edges and hands a left press there to the window system's resize. Flags change through
 * setFlag, which keeps a shown native window instead of recreating it. The widget is held by a
 * QPointer, so each method does nothing once it is gone.
 */
#include "platform/qt_window_manager.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace kestrel {
namespace {
constexpr int kResizeBorder = 6;  // pixels at each edge that start a resize
}

QtWindowManager::QtWindowManager(QWidget *window) : m_window(window) {
  // Starting from the widget's current state keeps the first WindowStateChange from signalling a
  // transition that did not happen.
  m_wasFullScreen = window->isFullScreen();
  window->installEventFilter(this);
  qApp->installEventFilter(this);  // pointer events reach child widgets, not the window
}

// Clears full screen, maximized and minimized first, so the size and position apply to a normal
// window; leaving full screen here still signals leftFullScreen through the WindowStateChange the
// filter sees. The size also becomes the minimum, and with no screen at all the size comes from an
// empty area and the window is not moved.
void QtWindowManager::showWithStartOptions() {
  QWidget *w = m_window;
  if (!w) return;
  setTitleBarHidden();
  w->setWindowState(w->windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
  QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  const QSize size = startSizeWithin(available.size());
  w->setMinimumSize(size);
  w->resize(size);
  if (screen) {
    QRect frame(QPoint(), size);
    frame.moveCenter(available.center());
    w->move(frame.topLeft());
  }
  setFlag(Qt::WindowStaysOnTopHint, false);
  w->setWindowTitle(QStringLiteral("Kestrel"));
  bringToFront();
}

void QtWindowManager::bringToFront() {
  if (!m_window) return;
  // Minimized is cleared before show, raise and activate, so the window comes back out of the
  // taskbar.
  m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
  m_window->show();
  m_window->raise();
  m_window->activateWindow();
}

bool QtWindowManager::isFullScreen() { return m_window && m_window->isFullScreen(); }

void QtWindowManager::setFullScreen(bool on) {
  if (!m_window) return;
  if (on)
    m_window->setWindowState(m_window->windowState() | Qt::WindowFullScreen);
  else
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowFullScreen);
}

void QtWindowManager::setTitleBarHidden() { setFlag(Qt::FramelessWindowHint, true); }

bool QtWindowManager::isMaximized() { return m_window && m_window->isMaximized(); }

void QtWindowManager::maximize() {
  // Minimized is cleared too, so maximizing a minimized window also brings it back into view.
  if (m_window) m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void QtWindowManager::unmaximize() {
  if (m_window) m_window->setWindowState(m_window->windowState() & ~Qt::WindowMaximized);
}

void QtWindowManager::minimize() {
  if (m_window) m_window->setWindowState(m_window->windowState() | Qt::WindowMinimized);
}

void QtWindowManager::setAlwaysOnTop(bool on) { setFlag(Qt::WindowStaysOnTopHint, on); }

void QtWindowManager::close() {
  if (m_window) m_window->close();
}

void QtWindowManager::startDragging() {
  // The move is the window system's own; nothing happens in full screen or before the native
  // window exists.
  if (!m_window || m_window->isFullScreen() || !m_window->windowHandle()) return;
  m_window->windowHandle()->startSystemMove();
}

void QtWindowManager::setFlag(Qt::WindowType flag, bool on) {
  QWidget *w = m_window;
  // An unchanged flag returns at once; a hidden or not yet native window takes the flags the usual
  // way.
  if (!w || w->windowFlags().testFlag(flag) == on) return;
  const Qt::WindowFlags flags = w->windowFlags().setFlag(flag, on);
  QWindow *native = w->windowHandle();
  if (!native || !w->isVisible()) {
    w->setWindowFlags(flags);
    return;
  }
  // A shown window is changed in place: QWidget::setWindowFlags would create the native window
  // again, hidden, and the new one would come back without the keyboard focus.
  w->overrideWindowFlags(flags);
  // overrideWindowFlags only records the flags on the widget, so the native window has to be told
  // separately.
  native->setFlags(flags);
}

// Edges within kResizeBorder pixels of the point, none when maximized, full screen or outside the
// frame: with a frame from x 0 to 799, x 3 gives LeftEdge and x 796 gives RightEdge (796 > 799 -
// 6), and a corner combines two edges.
Qt::Edges QtWindowManager::edgesAt(const QPoint &globalPos) const {
  Qt::Edges edges;
  if (!m_window || m_window->isFullScreen() || m_window->isMaximized()) return edges;
  const QRect r = m_window->frameGeometry();
  if (!r.contains(globalPos)) return edges;
  if (globalPos.x() < r.left() + kResizeBorder) edges |= Qt::LeftEdge;
  if (globalPos.x() > r.right() - kResizeBorder) edges |= Qt::RightEdge;
  if (globalPos.y() < r.top() + kResizeBorder) edges |= Qt::TopEdge;
  if (globalPos.y() > r.bottom() - kResizeBorder) edges |= Qt::BottomEdge;
  return edges;
}

bool QtWindowManager::eventFilter(QObject *watched, QEvent *event) {
  if (!m_window) return false;
  // Only a change of full screen, compared against m_wasFullScreen, is signalled, and the event
  // always continues to the window.
  if (watched == m_window && event->type() == QEvent::WindowStateChange) {
    const bool fullScreen = m_window->isFullScreen();
    if (fullScreen != m_wasFullScreen) {
      m_wasFullScreen = fullScreen;
      if (fullScreen)
        Q_EMIT enteredFullScreen();
      else
        Q_EMIT leftFullScreen();
    }
    return false;
  }
  const auto type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress) return false;
  auto *widget = qobject_cast<QWidget *>(watched);
  // Mouse events of widgets in other top-level windows pass through untouched.
  if (!widget || widget->window() != m_window) return false;
  auto *mouse = static_cast<QMouseEvent *>(event);
  const Qt::Edges edges = edgesAt(mouse->globalPosition().toPoint());
  // With no button held the cursor follows the edge under the pointer, and the window's cursor is
  // unset only after a resize cursor was set, so another cursor on the window is not cleared by
  // plain moves.
  if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
    // Top-left and bottom-right share one diagonal cursor, top-right and bottom-left the other; a
    // single side gets the horizontal or vertical cursor.
    const bool diagonalA = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
    const bool diagonalB = edges == (Qt::TopEdge | Qt::RightEdge) || edges == (Qt::BottomEdge | Qt::LeftEdge);
    if (edges) {
      m_window->setCursor(diagonalA                                  ? Qt::SizeFDiagCursor
                          : diagonalB                                ? Qt::SizeBDiagCursor
                          : (edges & (Qt::LeftEdge | Qt::RightEdge)) ? Qt::SizeHorCursor
                                                                     : Qt::SizeVerCursor);
      m_resizeCursor = true;
    } else if (m_resizeCursor) {
      m_window->unsetCursor();
      m_resizeCursor = false;
    }
    return false;
  }
  // When the system resize starts, the press is consumed, so the widget under the pointer never
  // sees it.
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges && m_window->windowHandle())
    return m_window->windowHandle()->startSystemResize(edges);
  return false;
}

}  // namespace kestrel
