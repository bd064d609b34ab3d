/*
 * Scrolls a list so that a row sits at a chosen fraction of the viewport. forRow() reacts to focus
 * entering a row widget and forView() to changes of a view's current index. Both work out a target
 * of the row top minus alignment times (viewport height minus row height). scrollTo() clamps that
 * target and animates the scroll bar with one QVariantAnimation. Each helper is parented to its
 * row or view, so it is deleted with it.
 */
#include "controls/ensure_visible.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEasingCurve>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace kestrel {
namespace {

QEasingCurve easeInOut() {
  // The standard ease-in-out cubic Bézier (0.42, 0, 0.58, 1).
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // A BezierSpline segment takes two control points and the end point; the start at (0, 0) is
  // implied.
  curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
  return curve;
}

QScrollArea *enclosingScrollArea(QWidget *widget) {
  // The search starts from the parent, so the row itself is never returned.
  for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
    if (auto *area = qobject_cast<QScrollArea *>(w)) return area;
  return nullptr;
}

}  // namespace

EnsureVisible::EnsureVisible(QObject *owner, double alignment)
    : QObject(owner), m_alignment(alignment), m_animation(new QVariantAnimation(this)) {
  m_animation->setDuration(kDurationMs);
  m_animation->setEasingCurve(easeInOut());
}

EnsureVisible *EnsureVisible::forRow(QWidget *row, double alignment) {
  auto *helper = new EnsureVisible(row, alignment);
  helper->m_row = row;
  connect(qApp, &QApplication::focusChanged, helper, [helper](QWidget *old, QWidget *now) {
    QWidget *watched = helper->m_row;
    if (!watched || !now) return;
    const bool inside = now == watched || watched->isAncestorOf(now);
    const bool wasInside = old && (old == watched || watched->isAncestorOf(old));
    // Only focus arriving from outside the row scrolls; moving between the row's own children does
    // not.
    if (inside && !wasInside) helper->revealRow();
  });
  return helper;
}

EnsureVisible *EnsureVisible::forView(QAbstractItemView *view, double alignment) {
  auto *helper = new EnsureVisible(view, alignment);
  helper->m_view = view;
  // Per-pixel mode makes scroll-bar values pixels, matching the coordinates of visualRect().
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The connection goes to the selection model present now, so a model set later is not followed.
  if (view->selectionModel())
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, helper,
            [helper] { helper->revealCurrent(); });
  return helper;
}

void EnsureVisible::reveal() {
  if (m_view)
    revealCurrent();
  else if (m_row)
    revealRow();
}

void EnsureVisible::revealRow() {
  QScrollArea *area = enclosingScrollArea(m_row);
  if (!area || !area->widget()) return;
  // The row's position within the scrolled content is the scroll value that puts its top at the
  // viewport top.
  const QRect rowRect(m_row->mapTo(area->widget(), QPoint(0, 0)), m_row->size());
  const int viewport = area->viewport()->height();
  // With a 600 px viewport, a 100 px row at 1000 and alignment 0.5, the target is 1000 − 250 =
  // 750, leaving 250 px above and below the row.
  scrollTo(area->verticalScrollBar(), rowRect.top() - qRound((viewport - rowRect.height()) * m_alignment));
}

void EnsureVisible::revealCurrent() {
  if (!m_view || !m_view->currentIndex().isValid()) return;
  QScrollBar *bar = m_view->verticalScrollBar();
  const QRect rowRect = m_view->visualRect(m_view->currentIndex());  // viewport coordinates
  const int viewport = m_view->viewport()->height();
  // visualRect() is relative to the viewport, so adding the scroll value gives the row's top in
  // the content.
  const int rowTop = rowRect.top() + bar->value();
  scrollTo(bar, rowTop - qRound((viewport - rowRect.height()) * m_alignment));
}

void EnsureVisible::scrollTo(QScrollBar *bar, int target) {
  target = std::clamp(target, bar->minimum(), bar->maximum());
  m_animation->stop();
  // A running animation is stopped first; when the target equals the current value, nothing more
  // happens.
  if (target == bar->value()) return;
  // This drops the previous valueChanged slot, which may be aimed at another bar.
  m_animation->disconnect(this);
  m_animation->setStartValue(bar->value());
  m_animation->setEndValue(target);
  connect(m_animation, &QVariantAnimation::valueChanged, this,
          [bar = QPointer<QScrollBar>(bar)](const QVariant &value) {
            if (bar) bar->setValue(value.toInt());
          });
  m_animation->start();
}

}  // namespace kestrel
