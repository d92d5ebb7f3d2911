#include <gtest/gtest.h>

#include "ScreenGeometry.h"

namespace zemplo {
namespace {

TEST(PlaceMessageDialog, CentresThenClampsIntoTheWorkArea)
{
    const ScreenRect area{0, 0, 1280, 984};  // a 1280 x 1024 monitor above a 40-px taskbar
    struct Row { const char* name; ScreenRect owner; int width, height; ScreenPoint expected; };
    const Row rows[] = {
        {"centred", {100, 100, 921, 560}, 301, 121, {360, 269}},
        {"odd differences truncate", {0, 0, 11, 11}, 4, 4, {3, 3}},
        {"negative halves truncate toward zero", {500, 500, 503, 503}, 8, 8, {498, 498}},
        {"owner half off the right and bottom", {1000, 800, 1821, 1234}, 300, 120, {980, 864}},
        {"owner half off the left and top", {-600, -300, 221, 134}, 300, 120, {0, 0}},
        {"taller and wider than the area: bottom and right edges win", {0, 0, 821, 434}, 1400, 1100,
         {1280 - 1400, 984 - 1100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenPoint place = PlaceMessageDialog(row.owner, row.width, row.height, area);
        EXPECT_EQ(place.left, row.expected.left);
        EXPECT_EQ(place.top, row.expected.top);
    }
}

TEST(PlaceMessageDialog, SecondMonitorUsesItsOwnArea)
{
    const ScreenRect second{1280, 0, 3200, 1040};
    EXPECT_EQ(PlaceMessageDialog({3000, 500, 3821, 934}, 300, 120, second), (ScreenPoint{2900, 657}));
}

}  // namespace
}  // namespace zemplo

namespace zemplo {
namespace {

TEST(PrintPlacement, ScalesTheImageUniformlyFromTheMarginCorner)
{
    // 600 dpi, an A4 page with 100-pixel unprintable edges, the captured 847 x 476 window.
    const ScreenRect rect = PrintPlacement(600, 100, 100, 4960, 7016, 847, 476);
    EXPECT_EQ(rect.left, 325);
    EXPECT_EQ(rect.top, 372);
    EXPECT_EQ(rect.right, 4689);
    EXPECT_EQ(rect.bottom, 2824);
    // Landscape: the height runs out first.
    const ScreenRect wide = PrintPlacement(300, 0, 0, 3508, 2480, 847, 476);
    EXPECT_EQ(wide.top, 236);  // 20 mm at 300 dpi
    EXPECT_EQ(wide.left, 213);
    EXPECT_NEAR(double(wide.right - wide.left) / (wide.bottom - wide.top), 847.0 / 476.0, 0.01);
    EXPECT_LE(wide.bottom, 2480 - 35);
}

}  // namespace
}  // namespace zemplo
