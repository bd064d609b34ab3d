/*
 * DialogBox is a QFrame with one vertical layout. Its constructor turns the Look's design units
 * into pixels through DesignScaler and styles the frame by its object name. addMessage(),
 * addButton() and addGap() add widgets to the column in call order. The first button added becomes
 * the focus proxy. With a width set, sizeHint() reports the height that wrapped labels need at
 * that width. buildButtonCell() makes DialogButton, a QPushButton that handles Select, Enter and
 * the arrow keys itself.
 */
#include "controls/dialog_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/design_scaler.h"
#include "common/theme.h"
#include "controls/arrow_focus.h"

namespace kestrel {
namespace {

class DialogButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent *event) override {
    switch (event->key()) {
      case Qt::Key_Select:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Repeats are ignored, so holding the key clicks only once.
        if (!event->isAutoRepeat()) click();
        return;
      case Qt::Key_Up:
      case Qt::Key_Down:
        // addButton() reparents the button to the box, so the walk stays within the dialog.
        // Returning here keeps Qt's own arrow handling from running.
        moveFocusWithArrows(parentWidget(), event->key());  // within the dialog
        return;
      default:
        QPushButton::keyPressEvent(event);
    }
  }
};

}  // namespace

DialogBox::DialogBox(const QString &objectName, const Look &look, QWidget *parent)
    : QFrame(parent), m_column(new QVBoxLayout(this)), m_width(DesignScaler::current().wi(look.width)) {
  const DesignScaler &s = DesignScaler::current();
  setObjectName(objectName);
  // An #id selector styles this frame only; a type selector would also reach its QLabels, which
  // are QFrames too. name() writes #RRGGBB and drops the alpha.
  setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: %3px; }")
                    .arg(objectName, QColor::fromRgba(look.background).name())
                    .arg(look.cornerRadius));
  if (look.width > 0) setFixedWidth(m_width);
  m_column->setContentsMargins(s.wi(look.marginH), s.hi(look.marginV), s.wi(look.marginH), s.hi(look.marginV));
  m_column->setSpacing(s.hi(look.spacing));
}

QLabel *DialogBox::addMessage(const QString &text, QRgb colour) {
  auto *message = new QLabel(text, this);
  message->setWordWrap(true);
  QFont font = message->font();
  font.setPixelSize(std::max(1, DesignScaler::current().spi(12)));
  message->setFont(font);
  message->setStyleSheet(
      QStringLiteral("color: %1; background: transparent;").arg(QColor::fromRgba(colour).name(QColor::HexArgb)));
  m_column->addWidget(message);
  return message;
}

void DialogBox::addButton(QAbstractButton *button, Qt::Alignment alignment) {
  button->setParent(this);
  m_column->addWidget(button, 0, alignment);
  // std::exchange returns the old flag, so only the first button becomes the focus proxy.
  if (!std::exchange(m_hasButton, true)) setFocusProxy(button);
}

void DialogBox::addGap(QSize size) {
  auto *gap = new QWidget(this);
  gap->setFixedSize(size);
  m_column->addWidget(gap, 0, Qt::AlignHCenter);
}

QSize DialogBox::sizeHint() const {
  if (m_width <= 0) return QFrame::sizeHint();
  // Word-wrapped labels give the layout a height-for-width, and that height at m_width is used;
  // otherwise the layout's plain hint height is used.
  return {m_width,
          m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(m_width) : m_column->sizeHint().height()};
}

QPushButton *buildButtonCell(const QString &label, std::function<void()> action, QWidget *parent) {
  const DesignScaler &s = DesignScaler::current();
  auto *button = new DialogButton(label, parent);
  button->setFixedWidth(s.wi(130));
  // StrongFocus lets the button take the focus both by keys and by clicks.
  button->setFocusPolicy(Qt::StrongFocus);
  button->setCursor(Qt::PointingHandCursor);
  QFont font = button->font();
  font.setPixelSize(std::max(1, s.spi(12)));
  button->setFont(font);
  // The arguments fill in order: %1 is the base shade, %2 the focus or hover shade, %3 the
  // vertical padding (at least 1 px) and %4 the pressed shade.
  button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 4px;"
                                       " padding: %3px 0; text-align: center; }"
                                       "QPushButton:focus, QPushButton:hover { background: %2; }"
                                       "QPushButton:pressed { background: %4; }")
                            .arg(QColor::fromRgba(theme::kShade200).name(), QColor::fromRgba(theme::kShade100).name())
                            .arg(std::max(1, s.hi(4)))
                            .arg(QColor::fromRgba(theme::kShade50).name()));
  // The action is moved into the slot and skipped when it is empty; the connection ends when the
  // button is destroyed.
  QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
    if (action) action();
  });
  return button;
}

}  // namespace kestrel
