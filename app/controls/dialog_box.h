#pragma once

#include <QFrame>
#include <QRgb>
#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kestrel {

// The box of the app's small dialogs (the update offer, the reload question, a playlist's Rename
// and Delete): a coloured panel with an inner margin, a column of a message and buttons, and the
// keyboard focus on its first button. With a width, its height follows its wrapped text, so that
// the navigator centres it at the size it really takes. Sizes are in design units.
class DialogBox : public QFrame {
  Q_OBJECT
 public:
  struct Look {
    QRgb background;
    int width = 0;  // 0: as wide as the content
    int marginH = 10;
    int marginV = 10;
    int spacing = 10;
    int cornerRadius = 0;  // pixels
  };

  DialogBox(const QString &objectName, const Look &look, QWidget *parent = nullptr);

  // A wrapped message in `colour`, 12 text units.
  QLabel *addMessage(const QString &text, QRgb colour);
  // Adds `button` below what is there; the first button takes the focus when the box does.
  void addButton(QAbstractButton *button, Qt::Alignment alignment = {});
  // An empty place of `size` pixels, centred: keeps the layout of a button left out.
  void addGap(QSize size);

  QSize sizeHint() const override;

 private:
  QVBoxLayout *m_column;
  int m_width;
  bool m_hasButton = false;
};

// A raised dialog button, 130 design units wide, that runs `action` when pressed: by a click, or
// by Select or Enter; Up and Down move between the buttons.
QPushButton *buildButtonCell(const QString &label, std::function<void()> action, QWidget *parent = nullptr);

}  // namespace kestrel
