/*
 * Checks that a row registered with EnsureVisible::forRow is brought to the middle of its scroll
 * area's viewport when it takes the focus, and that it gets there by an animated scroll rather
 * than a jump.
 */
#include "controls/ensure_visible.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include "support.h"

namespace kestrel {
namespace {

using testing::waitUntil;

TEST(EnsureVisible, CentresTheFocusedRowOfAScrollingList) {
  QScrollArea area;
  area.resize(200, 300);
  auto *list = new QWidget;
  auto *rows = new QVBoxLayout(list);
  rows->setSpacing(0);
  rows->setContentsMargins(0, 0, 0, 0);
  std::vector<QWidget *> row;
  for (int i = 0; i < 40; ++i) {
    auto *r = new QLabel(QString::number(i));
    r->setFixedHeight(30);
    r->setFocusPolicy(Qt::StrongFocus);
    rows->addWidget(r);
    EnsureVisible::forRow(r);
    row.push_back(r);
  }
  area.setWidget(list);
  area.setWidgetResizable(true);
  area.setFrameShape(QFrame::NoFrame);  // the viewport is the whole 300 pixels
  area.show();
  QApplication::setActiveWindow(&area);
  row[0]->setFocus();
  QTest::qWait(EnsureVisible::kDurationMs + 100);
  EXPECT_EQ(area.verticalScrollBar()->value(), 0);  // the first row at the top: no movement

  row[20]->setFocus();
  EXPECT_EQ(area.verticalScrollBar()->value(), 0) << "the scroll is animated, not a jump";
  // The target offset: row 20 starts at 20 * 30 = 600 px, and centring a 30 px row in a 300 px
  // viewport leaves (300 - 30) / 2 = 135 px above it, so the bar settles at 600 - 135 = 465.
  EXPECT_TRUE(waitUntil([&] { return area.verticalScrollBar()->value() == 20 * 30 - (300 - 30) / 2; }, 2000));
}

}  // namespace
}  // namespace kestrel
