/*
 * Checks how DesignScaler turns a window size into a design canvas and per-axis factors, and how
 * DesignScaler::current picks the root scaler.
 */
#include "common/design_scaler.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(DesignScaler, CanvasFollowsTheWindowAspect) {
  // Worked from the table: 2560x1080 is wider than 640:360, so the canvas is 300 high and
  // 2560/1080×300, about 711.1, wide; 1000x600 is lower than 700, so its height factor is 700/360.
  struct Case {
    double w, h;
    double canvasW, canvasH;
    double widthFactor, heightFactor;
  } cases[] = {
      {1280, 764, 640, 360, 2.0, 764.0 / 360},
      {1920, 1080, 640, 360, 3.0, 3.0},
      {2560, 1080, 2560.0 / 1080 * 300, 300, 1080.0 / 300, 3.6},
      {1000, 600, 640, 360, 1000.0 / 640, 700.0 / 360},  // lower than 700: scaled as if 700 high
      {1280, 720, 640, 360, 2.0, 2.0},
  };
  for (const Case &c : cases) {
    DesignScaler scaler;
    scaler.setWindowSize(c.w, c.h);
    EXPECT_NEAR(scaler.designSize().width(), c.canvasW, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(scaler.designSize().height(), c.canvasH, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(scaler.w(1), c.widthFactor, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(scaler.h(1), c.heightFactor, 1e-9) << c.w << "x" << c.h;
    // sp uses the smaller of the two factors.
    EXPECT_NEAR(scaler.sp(1), std::min(c.widthFactor, c.heightFactor), 1e-9) << c.w << "x" << c.h;
  }
  DesignScaler scaler;
  scaler.setWindowSize(2560, 1080);
  EXPECT_NEAR(scaler.designSize().width(), 711.1, 0.05);
}

TEST(DesignScaler, TheRootsScalerIsCurrentEvenWhenSizesWereAskedBeforeIt) {
  // With no root yet, current still answers, here with a width factor of 2.
  const double before = DesignScaler::current().w(1);  // no root yet: the stand-in answers
  EXPECT_NEAR(before, 2.0, 1e-9);
  DesignScaler root;
  root.setWindowSize(2560, 1080);
  // Once a root exists and is sized, current returns it, even though current had answered before
  // it existed.
  EXPECT_EQ(&DesignScaler::current(), &root);
}

}  // namespace
}  // namespace kestrel
