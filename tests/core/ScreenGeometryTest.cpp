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

TEST(PlaceBeside, TakesTheFirstSideWithRoomElseTheOneCoveringLeastOfThePlot)
{
    const ScreenRect area{0, 0, 1280, 984};
    // A main window 830 x 480 (frame) with its plot at 313..810 x 31..363 inside the frame.
    struct Row { const char* name; ScreenRect owner; int width, height; ScreenPoint expected; };
    const Row rows[] = {
        {"right of it", {0, 0, 830, 480}, 400, 300, {830, 0}},
        {"left of it", {860, 100, 1690, 580}, 400, 300, {460, 100}},
        {"below, slid left to fit", {400, 0, 1230, 480}, 1000, 400, {280, 480}},
        {"above", {0, 500, 830, 980}, 604, 480, {0, 20}},
        {"right, slid up so its bottom is on the area", {0, 600, 830, 984}, 400, 500, {830, 484}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenRect plot{row.owner.left + 313, row.owner.top + 31, row.owner.left + 810, row.owner.top + 363};
        const ScreenPoint place = PlaceBeside(row.owner, plot, row.width, row.height, area);
        EXPECT_EQ(place.left, row.expected.left);
        EXPECT_EQ(place.top, row.expected.top);
    }
}

TEST(PlaceBeside, WithoutRoomOnAnySideKeepsOffThePlotAndTheTitleBarOnScreen)
{
    const ScreenRect area{0, 0, 1280, 984};
    // A centred main window leaves no side room for 784 x 600. Covered areas of the plot
    // (538..1035 x 283..615): left of it at (0, 252) 246 x 332, below it at (225, 384)
    // 471 x 231, the area's bottom-left corner (0, 384) 246 x 231, the least.
    const ScreenRect owner{225, 252, 1055, 732};
    const ScreenRect plot{538, 283, 1035, 615};
    EXPECT_EQ(PlaceBeside(owner, plot, 784, 600, area), (ScreenPoint{0, 384}));
    // Taller and wider than the area: the top-left corner stays on it.
    EXPECT_EQ(PlaceBeside(owner, plot, 1400, 1100, area), (ScreenPoint{0, 0}));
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
