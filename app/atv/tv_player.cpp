#include "atv/tv_player.h"

#include <QVBoxLayout>

#include "controls/title_bar.h"

namespace kestrel {

TvPlayer::TvPlayer(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tvPlayer"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
  setFocusPolicy(Qt::StrongFocus);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  m_titleBar = new TitleBar({QString(), false, true, true, {}}, this);
  column->addWidget(m_titleBar);
  column->addStretch(1);
}

}  // namespace kestrel
