#pragma once

#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QScrollBar;
class QVariantAnimation;
class QWidget;

namespace kestrel {

// Keeps the focused row in view: each time focus enters a row widget (or the current row of an
// item view changes), the enclosing list scrolls so the row sits at `alignment` of the viewport
// (0.5: centred), over 100 ms with an ease-in-out curve.
class EnsureVisible : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDurationMs = 100;

  // A row widget inside a QScrollArea.
  static EnsureVisible *forRow(QWidget *row, double alignment = 0.5);
  // The current row of an item view that scrolls per pixel; the view's model must be set.
  static EnsureVisible *forView(QAbstractItemView *view, double alignment = 0.5);

  // Brings the row or current row in again: a view laid out while hidden learns its height only
  // when shown.
  void reveal();

  // Scrolls `bar` to `target` (clamped) with the animation.
  void scrollTo(QScrollBar *bar, int target);

 private:
  EnsureVisible(QObject *owner, double alignment);
  void revealRow();
  void revealCurrent();

  QPointer<QWidget> m_row;
  QPointer<QAbstractItemView> m_view;
  double m_alignment;
  QVariantAnimation *m_animation;
};

}  // namespace kestrel
