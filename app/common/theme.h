#pragma once

#include <QColor>

class QApplication;
class QWidget;

namespace kestrel::theme {

// The one colour family of the app (ARGB); shade 500 is the primary colour.
inline constexpr QRgb kShade50 = 0xFF36A0FA;
inline constexpr QRgb kShade100 = 0xFF067BDE;
inline constexpr QRgb kShade200 = 0xFF045CA7;
inline constexpr QRgb kShade300 = 0xFF033662;
inline constexpr QRgb kShade400 = 0xFF022544;
inline constexpr QRgb kShade500 = 0xFF011526;
inline constexpr QRgb kShade600 = 0xFF000508;
inline constexpr QRgb kShade700 = 0xFF000000;

inline constexpr QRgb kCard = kShade300;
inline constexpr QRgb kHighlight = 0xFF036BC4;  // a focused or hovered row or button
inline constexpr QRgb kPageBackground = kShade400;
inline constexpr QRgb kDialogBackground = kShade400;
inline constexpr QRgb kSettingsBackground = 0xFF133656;

// Installs the dark palette and the widget style sheet on the application.
void apply(QApplication &app);

// Paints `widget`'s background in `colour`.
void fillBackground(QWidget *widget, QRgb colour);

}  // namespace kestrel::theme
