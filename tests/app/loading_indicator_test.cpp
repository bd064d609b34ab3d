/*
 * Shows the global loading indicator over a window and checks that a click at the window's centre
 * still reaches the button underneath, then that dismissing it clears the loading state.
 */
#include "common/loading_indicator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace kestrel {
namespace {

TEST(LoadingIndicator, SpinsWithoutBlockingInput) {
  QWidget root;
  root.resize(400, 300);
  auto *button = new QToolButton(&root);
  button->setGeometry(180, 130, 40, 40);
  LoadingIndicator indicator(&root);
  root.show();
  LoadingIndicator::showLoading();
  EXPECT_TRUE(LoadingIndicator::isLoading());
  QSignalSpy clicked(button, &QToolButton::clicked);
  // Point (200, 150) is the centre of the 40 px button placed at (180, 130).
  QTest::mouseClick(QApplication::widgetAt(root.mapToGlobal(QPoint(200, 150))), Qt::LeftButton);
  EXPECT_EQ(clicked.count(), 1);
  LoadingIndicator::dismiss();
  EXPECT_FALSE(LoadingIndicator::isLoading());
}

}  // namespace
}  // namespace kestrel
