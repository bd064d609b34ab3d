/*
 * Builds the shared pieces of the form pages: a page skeleton with background and title bar, a
 * labelled one-line input row and a styled button. Each is sized through the current DesignScaler
 * when it is constructed. Pages take the layout returned by buildFormPage and add ListCell and
 * FormButton widgets to it. Nothing shown here recomputes these sizes if the scale changes later.
 */
#include "atv/form_widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/design_scaler.h"
#include "common/theme.h"
#include "controls/arrow_focus.h"

namespace kestrel {

QVBoxLayout *buildFormPage(QWidget *page, const TitleBarConfig &titleBar) {
  const DesignScaler &s = DesignScaler::current();
  theme::fillBackground(page, theme::kPageBackground);
  auto *column = new QVBoxLayout(page);
  // The outer column has no margins or spacing, so the title bar spans the full width and only the
  // inner form layout is inset.
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(new TitleBar(titleBar, page));
  auto *form = new QVBoxLayout;
  form->setContentsMargins(s.wi(40), s.hi(10), s.wi(40), 0);
  form->setSpacing(s.hi(8));
  // Stretch factor 1 gives the form all the height left under the title bar.
  column->addLayout(form, 1);
  return form;
}

ListCell::ListCell(const QString &label, const QString &hint, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_field(new QLineEdit(this)) {
  const DesignScaler &s = DesignScaler::current();
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, s.hi(4), 0, s.hi(4));
  // A fixed label width lines up the fields of stacked rows.
  m_label->setFixedWidth(s.wi(60));
  m_label->setStyleSheet(QStringLiteral("color: white;"));
  m_field->setPlaceholderText(hint);
  m_field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none;"
                                        " border-bottom: 1px solid %1; selection-background-color: %2; }"
                                        "QLineEdit:focus { border-bottom: 1px solid white; }")
                             .arg(theme::cssColour(theme::kFieldUnderline), theme::cssColour(theme::kTextSelection)));
  QFont font = m_field->font();
  // Clamped to 1 since a tiny scale could round the pixel size to 0; the label reuses the same
  // font so both texts match.
  font.setPixelSize(std::max(1, s.spi(12)));
  m_field->setFont(font);
  m_label->setFont(font);
  row->addWidget(m_label);
  row->addWidget(m_field, 1);
}

FormButton::FormButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {
  const DesignScaler &s = DesignScaler::current();
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  activateOnEnter(this);
  setMinimumHeight(s.hi(24));
  setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; padding: 6px 16px; }"
                               "QPushButton:focus, QPushButton:hover { background: %2; }")
                    .arg(theme::cssColour(theme::kNeutralButton), QColor(theme::kHighlight).name()));
  QFont f = font();
  f.setPixelSize(std::max(1, s.spi(11)));
  setFont(f);
}

}  // namespace kestrel
