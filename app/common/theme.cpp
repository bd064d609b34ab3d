/*
 * Builds the app's dark look from the colour constants in theme.h. apply() sets the palette roles
 * first and then one style sheet for text fields and push buttons, with its two colours filled in
 * through cssColour(). cssColour() turns a QRgb into a style-sheet value that keeps the alpha
 * channel. fillBackground() gives a single widget its own window colour.
 */
#include "common/theme.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace kestrel::theme {

void apply(QApplication &app) {
  QPalette p;
  p.setColor(QPalette::Window, QColor::fromRgba(kPageBackground));
  p.setColor(QPalette::Base, QColor::fromRgba(kCard));
  p.setColor(QPalette::AlternateBase, QColor::fromRgba(kShade300));
  p.setColor(QPalette::Button, QColor::fromRgba(kShade300));
  p.setColor(QPalette::Text, Qt::white);
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 150));
  p.setColor(QPalette::Highlight, QColor::fromRgba(kShade200));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, QColor::fromRgba(kShade300));
  p.setColor(QPalette::ToolTipText, Qt::white);
  // Every palette role not set above keeps the value of a default-constructed QPalette.
  app.setPalette(p);
  // Text fields: white label and cursor, a 1 pixel white underline while focused.
  app.setStyleSheet(
      QStringLiteral("QLineEdit { background: transparent; color: white; border: none;"
                     " border-bottom: 1px solid rgba(255,255,255,120); selection-background-color: %1; }"
                     "QLineEdit:focus { border-bottom: 1px solid white; }"
                     "QPushButton { color: white; background: transparent; border: none; padding: 4px 10px; }"
                     "QPushButton:focus { background: %2; }")
          .arg(cssColour(kTextSelection), cssColour(kFocusWash)));
}

QString cssColour(QRgb colour) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(qRed(colour))
      .arg(qGreen(colour))
      .arg(qBlue(colour))
      .arg(qAlpha(colour));
}

void fillBackground(QWidget *widget, QRgb colour) {
  // Without auto-fill the Window colour of a child widget is not painted at all.
  widget->setAutoFillBackground(true);
  // The widget's current palette is copied so that the roles it inherited stay as they are.
  QPalette p = widget->palette();
  p.setColor(QPalette::Window, QColor::fromRgba(colour));
  widget->setPalette(p);
}

}  // namespace kestrel::theme
