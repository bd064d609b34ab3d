/*
 * Builds the about box. A row holds the logo and a column with the bold name and the version line,
 * and the tagline and address follow below. Every size passes through the current DesignScaler.
 * The local text() helper makes each label in the light-dialog text colour. paintEvent() draws the
 * white panel behind everything.
 */
#include "controls/app_about_dialog.h"

#include <kestrel/build_settings.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "common/design_scaler.h"
#include "common/theme.h"
#include "tool/qt_text.h"

namespace kestrel {
namespace {

QLabel *text(const QString &content, double size, QWidget *parent, bool bold = false) {
  auto *label = new QLabel(content, parent);
  QFont font = label->font();
  // The pixel size is kept at 1 or more, so a small scale never gives QFont a zero size.
  font.setPixelSize(std::max(1, DesignScaler::current().spi(size)));
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  label->setFont(font);
  label->setStyleSheet(
      QStringLiteral("color: %1; background: transparent;").arg(theme::cssColour(theme::kLightDialogText)));
  return label;
}

}  // namespace

AppAboutDialog::AppAboutDialog(const QString &versionInfo, QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("aboutDialog"));
  const DesignScaler &s = DesignScaler::current();
  auto *column = new QVBoxLayout(this);
  const int inner = s.spi(10);
  column->setContentsMargins(inner, inner, inner, inner);
  column->setSpacing(0);

  auto *row = new QHBoxLayout;
  row->setContentsMargins(0, s.hi(5), 0, s.hi(5));
  row->setSpacing(s.wi(5));
  auto *logo = new QLabel(this);
  const int logoHeight = s.hi(36);
  // The pixmap is scaled to the logo height and its width follows the image's aspect ratio.
  logo->setPixmap(QPixmap(QStringLiteral(":/assets/logo.png")).scaledToHeight(logoHeight, Qt::SmoothTransformation));
  row->addWidget(logo, 0, Qt::AlignVCenter);
  auto *names = new QVBoxLayout;
  names->setSpacing(s.hi(3));
  names->addWidget(text(QStringLiteral("Kestrel"), 13, this, true));
  auto *version = text(QStringLiteral("v") + versionInfo, 12, this);
  version->setObjectName(QStringLiteral("versionLine"));
  names->addWidget(version);
  row->addLayout(names);
  // The stretch pushes the logo and the names to the left edge.
  row->addStretch(1);
  column->addLayout(row);

  column->addSpacing(s.hi(5));
  auto *product =
      text(qs(settings::kAboutTagline) + QStringLiteral(".\n") + qs(settings::kAboutAddress) + QStringLiteral("."), 12,
           this);
  product->setObjectName(QStringLiteral("productText"));
  column->addWidget(product);
  column->addSpacing(s.hi(5));
}

void AppAboutDialog::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // Antialiasing smooths the rounded corners.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  // The whole rectangle is filled white with 4 px corners and no outline.
  painter.drawRoundedRect(rect(), 4, 4);
}

}  // namespace kestrel
