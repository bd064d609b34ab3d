#include "atv/tv_setting_page.h"

#include <QVBoxLayout>

#include "common/navigator.h"
#include "common/theme.h"
#include "controls/title_bar.h"

namespace kestrel {

TvSettingPage::TvSettingPage(const QString &openedFrom, QWidget *parent) : QWidget(parent), m_openedFrom(openedFrom) {
  setObjectName(QStringLiteral("tvSettingPage"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor::fromRgba(theme::kPageBackground));
  setPalette(p);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  TitleBarConfig bar{QStringLiteral("Kestrel"), !isHome(), false, false, {}};
  if (!isHome())
    bar.onClose = [this] {
      if (Navigator *navigator = Navigator::of(this)) navigator->popPage(this);
    };
  m_titleBar = new TitleBar(bar, this);
  column->addWidget(m_titleBar);
  column->addStretch(1);
}

}  // namespace kestrel
