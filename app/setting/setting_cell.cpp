/*
 * A focusable row: a stretching label and a chevron icon, sized from DesignScaler and laid out
 * again whenever the scaler changes. relayout and paintEvent share one geometry: a 30-unit row, a
 * 5-unit gap, a one-pixel divider that paintEvent draws, and another gap. Releasing the mouse
 * inside the row, or pressing Return, Enter or Space, runs the tap action. Up and Down move focus
 * across the window.
 */
#include "setting/setting_cell.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include "common/design_scaler.h"
#include "common/theme.h"
#include "controls/arrow_focus.h"
#include "controls/icons.h"

namespace kestrel {

SettingCell::SettingCell(const QString &cellText, std::function<void()> tapAction, QWidget *parent)
    : QWidget(parent),
      m_text(new QLabel(cellText, this)),
      m_chevron(new QLabel(this)),
      m_tapAction(std::move(tapAction)) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  m_text->setStyleSheet(QStringLiteral("color: white;"));
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(m_text, 1);
  layout->addWidget(m_chevron);
  connect(&DesignScaler::current(), &DesignScaler::changed, this, &SettingCell::relayout);
  // Laid out now and again on each scale change, so the height, font and icon follow the scaler.
  relayout();
}

QString SettingCell::cellText() const { return m_text->text(); }

void SettingCell::activate() {
  // An empty action makes activation do nothing.
  if (m_tapAction) m_tapAction();
}

void SettingCell::relayout() {
  const DesignScaler &s = DesignScaler::current();
  const int rowHeight = s.spi(30);
  const int gap = s.spi(5);
  // Row, gap, 1 pixel divider, bottom margin.
  setFixedHeight(rowHeight + gap + 1 + gap);
  layout()->setContentsMargins(s.spi(4), 0, s.spi(4), gap + 1 + gap);
  QFont font = m_text->font();
  // Clamped to 1 because QFont needs a pixel size above zero, and a small scale could round to 0.
  font.setPixelSize(std::max(1, s.spi(12)));
  m_text->setFont(font);
  const int icon = std::max(1, s.spi(12));
  m_chevron->setPixmap(icons::icon(icons::Shape::Chevron).pixmap(icon, icon));
}

void SettingCell::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const DesignScaler &s = DesignScaler::current();
  const int rowHeight = s.spi(30);
  if (hasFocus()) painter.fillRect(QRect(0, 0, width(), rowHeight), QColor::fromRgba(theme::kFocusWash));
  const int margin = s.spi(10);
  // The divider starts one gap below the row, where relayout reserved space for it, and is inset
  // 10 units on each side.
  painter.fillRect(QRect(margin, rowHeight + s.spi(5), width() - 2 * margin, 1),
                   QColor::fromRgba(theme::kSettingsDivider));
}

void SettingCell::mouseReleaseEvent(QMouseEvent *event) {
  QWidget::mouseReleaseEvent(event);
  // Acts only when the release lands inside the cell, so dragging off the row cancels the tap.
  if (rect().contains(event->position().toPoint())) activate();
}

void SettingCell::keyPressEvent(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      activate();
      return;
    case Qt::Key_Down:
    case Qt::Key_Up:
      moveFocusWithArrows(window(), event->key());
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace kestrel
