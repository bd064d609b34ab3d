#include "common/theme.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Style sheets get the theme's colours through cssColour: each channel in its place, and the alpha
// kept, which QColor::name would drop.
TEST(Theme, CssColourWritesEveryChannelOfTheArgbValue) {
  struct Case {
    QRgb colour;
    const char *css;
  } cases[] = {
      {0xCC353535, "rgba(53,53,53,204)"},    {0x28FFFFFF, "rgba(255,255,255,40)"}, {0xDE000000, "rgba(0,0,0,222)"},
      {0xFF757575, "rgba(117,117,117,255)"}, {0xFF045CA7, "rgba(4,92,167,255)"},   {0x00000000, "rgba(0,0,0,0)"},
  };
  for (const Case &c : cases) EXPECT_EQ(theme::cssColour(c.colour).toStdString(), c.css) << c.css;
}

}  // namespace
}  // namespace kestrel
