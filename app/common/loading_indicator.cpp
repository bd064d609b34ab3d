/*
 * A hidden spinner overlay that covers its root widget; the last one constructed is the one the
 * static showLoading, dismiss and isLoading calls act on. An event filter on the root keeps it the
 * root's size.
 */
#include "common/loading_indicator.h"

#include <QEvent>
#include <QVBoxLayout>

#include "common/design_scaler.h"
#include "controls/spinner.h"

namespace kestrel {
namespace {
LoadingIndicator *g_current = nullptr;
}

LoadingIndicator::LoadingIndicator(QWidget *root) : QWidget(root), m_spinner(new Spinner(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_spinner);
  root->installEventFilter(this);
  setGeometry(root->rect());
  hide();
  g_current = this;
}

LoadingIndicator::~LoadingIndicator() {
  if (g_current == this) g_current = nullptr;
}

void LoadingIndicator::showLoading() {
  if (!g_current) return;
  // The diameter is set again at each show, so it follows the current scale after the window has
  // been resized.
  g_current->m_spinner->setDiameter(DesignScaler::current().sp(24));
  g_current->show();
  g_current->raise();
}

void LoadingIndicator::dismiss() {
  if (g_current) g_current->hide();
}

bool LoadingIndicator::isLoading() { return g_current && g_current->isVisible(); }

bool LoadingIndicator::eventFilter(QObject *watched, QEvent *event) {
  if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  // Returning false lets the root handle its own resize as usual.
  return false;
}

}  // namespace kestrel
