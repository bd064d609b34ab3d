#pragma once

#include <QPushButton>
#include <QWidget>

#include "controls/title_bar.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace kestrel {

// A form row: a label of fixed width, then a borderless one-line field that takes the rest of
// the row, shows its text right-aligned and its hint in grey, with a thin light-grey line under it.
class ListCell : public QWidget {
  Q_OBJECT
 public:
  ListCell(const QString &label, const QString &hint, QWidget *parent = nullptr);
  QLineEdit *field() const { return m_field; }

 private:
  QLabel *m_label;
  QLineEdit *m_field;
};

// A grey button with white text that turns blue when focused or hovered.
class FormButton : public QPushButton {
  Q_OBJECT
 public:
  explicit FormButton(const QString &text, QWidget *parent = nullptr);
};

// Lays a form page out: the page background, the title bar, then the form column that is
// returned for the page to fill.
QVBoxLayout *buildFormPage(QWidget *page, const TitleBarConfig &titleBar);

}  // namespace kestrel
