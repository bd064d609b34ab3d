#pragma once

#include <QColor>
#include <QString>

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

// Over the dark pages.
inline constexpr QRgb kFocusWash = 0x28FFFFFF;  // laid over a focused or hovered row or button
inline constexpr QRgb kTextSelection = kShade200;
inline constexpr QRgb kFieldUnderline = 0xFFDDDDDD;
inline constexpr QRgb kSettingsDivider = 0xFFEEEEEE;
inline constexpr QRgb kNeutralButton = 0xFF757575;
inline constexpr QRgb kDialogText = 0xFFFFFFFF;
inline constexpr QRgb kOverlayBarrier = 0x8A000000;  // the page under an overlay, darkened
inline constexpr QRgb kToastBackground = 0xDE000000;

// The player and its channel menu.
inline constexpr QRgb kPlayerBackground = 0xFF000000;
inline constexpr QRgb kBannerBackground = 0xCC353535;
inline constexpr QRgb kMenuGroupColumn = 0x99000000;    // black at 60 %
inline constexpr QRgb kMenuChannelColumn = 0x80000000;  // black at 50 %
inline constexpr QRgb kMenuKeysRow = 0xFFF44336;        // the current row of the column with the keys
inline constexpr QRgb kMenuCurrentGroupText = 0xFF53AAF2;

// The light dialogs: the refresh question and the about box.
inline constexpr QRgb kLightDialogBackground = 0xFFFFFFFF;
inline constexpr QRgb kLightDialogText = 0xDE000000;
inline constexpr QRgb kRefreshYes = 0xFFF44336;
inline constexpr QRgb kRefreshNo = kNeutralButton;

// Installs the dark palette and the widget style sheet on the application.
void apply(QApplication &app);

// `colour` as a style sheet value, alpha included (QColor::name drops it).
QString cssColour(QRgb colour);

// Paints `widget`'s background in `colour`.
void fillBackground(QWidget *widget, QRgb colour);

}  // namespace kestrel::theme
