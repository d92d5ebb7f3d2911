/*
 * Checks the plot's navigation: the ranges that the pan and zoom buttons give, the hit area of the
 * right strip, the readout text and the cross-hair. Much of the input comes from the global
 * PlotState and ElementTable and not from arguments, so the tests fill these first and the fixture
 * resets them before and after each test. The buttons hand back a range, and the test that presses
 * them repeatedly writes it into PlotState itself, as the window would. The cross-hair is drawn on
 * a RecordingCanvas, whose list of lines shows what was drawn and in which order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ElementTable.h"
#include "FpFault.h"
#include "Navigation.h"
#include "Notation.h"
#include "PlotMath.h"
#include "Presentation.h"
#include "RecordingCanvas.h"
#include "TextFile.h"
#include "Response.h"

namespace zemplo {
namespace {

using testing::RecordedLine;
using testing::RecordingCanvas;

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlotState = {};
        // With this size the plot covers x from 50 to 477 and y from 20 to 302, the ends that the
        // cross-hair test expects.
        PlotState.PlotWidth = 427;
        PlotState.PlotHeight = 282;
        ElementTable = {};
    }
    void TearDown() override
    {
        PlotState = {};
        ElementTable = {};
        SetArithmeticFaults(false);
    }
    static void Frequencies(double min, double max, bool log)
    {
        PlotState.FreqMin = min;
        PlotState.FreqMax = max;
        PlotState.LogScale = log;
    }
};

// Codes 1 and 2 pan down and up, 3 zooms in and 4 zooms out. The flag exchanges 1 and 2 and leaves
// the zooms alone.
TEST_F(NavigationTest, DirectionCodeSwapsOnlyThePans)
{
    EXPECT_EQ(DirectionCode(1, false), 1);
    EXPECT_EQ(DirectionCode(1, true), 2);
    EXPECT_EQ(DirectionCode(2, true), 1);
    EXPECT_EQ(DirectionCode(3, true), 3);
    EXPECT_EQ(DirectionCode(4, true), 4);
}

TEST_F(NavigationTest, LogStepWorkedValues)
{
    // The arguments are the end and the start of the range. Each expected step is a power of ten
    // that fits 10 to 100 times into the span: 9900 / 100 = 99, 400 / 10 = 40 and 0.05 / 0.001 =
    // 50.
    EXPECT_EQ(LogStep(10000, 100), 100.0);
    EXPECT_EQ(LogStep(10000, 150), 100.0);
    EXPECT_EQ(LogStep(500, 100), 10.0);
    EXPECT_EQ(LogStep(1.05, 1.0), 0.001);  // 10 <= 0.05 / g <= 100
}

TEST_F(NavigationTest, FrequencyButtons)
{
    struct Row { const char* name; double min, max; bool log; int d; double newMin, newMax; };
    // On the log scale the ends move by the factor (min + step) / min. From 100 to 10000 the step
    // is 100 and the factor 2, so a pan up gives 200 and 20000; from 100 to 500 the step is 10 and
    // the factor 1.1, which gives 110 and 550. On the linear scale the ends move by the step
    // itself, 100 for a range of 0 to 1000. A range that starts above its end comes back with the
    // end just above the start.
    const Row rows[] = {
        {"log pan up", 100, 10000, true, 2, 200, 20000},
        {"log pan down", 100, 10000, true, 1, 50, 5000},
        {"log zoom out", 100, 10000, true, 4, 50, 20000},
        {"log zoom in", 100, 10000, true, 3, 200, 5000},
        {"log under a decade", 100, 500, true, 2, 110, 550},
        {"linear pan below 0 clamps", 0, 1000, false, 1, 0, 900},
        {"linear zoom in", 0, 1000, false, 3, 100, 900},
        {"zoom-in guard", 1000, 1001, false, 3, 1000, 1001},
        // The guard is a relative width of 0.2 %: 0.19 % stays, 0.21 % zooms by the 0.5 step.
        {"just under the guard", 998.1, 1000, false, 3, 998.1, 1000},
        {"just over the guard", 997.9, 1000, false, 3, 998.4, 999.5},
        {"start above the end", 1000, 100, false, 2, 1000.1, 1000.1 * 1.001},  // step 0.1
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Frequencies(row.min, row.max, row.log);
        const FrequencyRange range = FrequencyButton(row.d);
        EXPECT_DOUBLE_EQ(range.min, row.newMin);
        EXPECT_DOUBLE_EQ(range.max, row.newMax);
    }
}

// The window writes each range back into its fields and the next redraw reads them: far
// zoom-outs and pans stop at the last bounds the fields can hold, never at asterisks.
TEST_F(NavigationTest, ButtonsStopAtTheLastPrintableBounds)
{
    // With faults on, an overflow or a division by zero along the way throws and fails the test,
    // so no infinity can be carried from press to press.
    SetArithmeticFaults(true);
    struct Row { const char* name; bool log; double min, max; int d; int presses; };
    for (const Row& row : {Row{"log zoom out", true, 100, 10000, 4, 400}, Row{"log pan up", true, 100, 10000, 2, 400},
                           Row{"log pan down", true, 100, 10000, 1, 4000},
                           Row{"linear zoom out", false, 0, 10000, 4, 400}}) {
        SCOPED_TRACE(row.name);
        Frequencies(row.min, row.max, row.log);
        for (int i = 0; i < row.presses; ++i) {
            const FrequencyRange range = FrequencyButton(row.d);
            const std::string min = RangeBoundText(range.min), max = RangeBoundText(range.max);
            ASSERT_EQ(min.find('*'), std::string::npos) << "press " << i;
            ASSERT_EQ(max.find('*'), std::string::npos) << "press " << i;
            // The next press starts from the parsed text and not from the exact double, so the
            // rounding of the fields is part of what the loop exercises.
            Frequencies(ParseValue(Utf8ToUtf16(min)), ParseValue(Utf8ToUtf16(max)), row.log);
        }
        // A log range that starts at 0 has no step and faults, so panning down has to stop at a
        // positive start.
        if (row.log) {
            EXPECT_GE(PlotState.FreqMin, 1e-12);
        }
        // Even at the last bounds another press must still give a range.
        EXPECT_NO_THROW(FrequencyButton(row.d));
    }
    PlotState.LevelMin = -60;
    PlotState.LevelMax = 20;
    for (int i = 0; i < 400; ++i) {
        const LevelRange range = LevelButton(4);
        const std::string min = LevelBoundText(range.min), max = LevelBoundText(range.max);
        ASSERT_EQ(min.find('*'), std::string::npos) << "press " << i;
        ASSERT_EQ(max.find('*'), std::string::npos) << "press " << i;
        PlotState.LevelMin = ParseValue(Utf8ToUtf16(min));
        PlotState.LevelMax = ParseValue(Utf8ToUtf16(max));
    }
}

TEST_F(NavigationTest, LevelButtons)
{
    PlotState.LevelMin = -60;
    PlotState.LevelMax = 20;
    struct Row { int d; double min, max; };
    // Nothing is written back here, so each row starts again from -60 to 20, where the step is 10.
    for (const Row& row : {Row{1, -70, 10}, Row{2, -50, 30}, Row{3, -50, 10}, Row{4, -70, 30}}) {
        const LevelRange range = LevelButton(row.d);
        EXPECT_EQ(range.min, row.min) << row.d;
        EXPECT_EQ(range.max, row.max) << row.d;
    }
    // Written with three digits, as the level fields show them.
    EXPECT_EQ(FormatEng(-70.0, 8, 3), "-70.000 ");
}

TEST_F(NavigationTest, ARangeWithoutAStepFaultsBeforeAnythingChanges)
{
    SetArithmeticFaults(true);
    // A log range from 0 has no finite ratio between its ends, and the two empty ranges below have
    // no span to take a step from.
    Frequencies(0, 10000, true);
    EXPECT_THROW(FrequencyButton(2), ArithmeticFault);
    Frequencies(500, 500, false);
    EXPECT_THROW(FrequencyButton(1), ArithmeticFault);
    PlotState.LevelMin = PlotState.LevelMax = 3;
    EXPECT_THROW(LevelButton(1), ArithmeticFault);
    // The start set before the faulting press is still there, so the fault did not leave a
    // half-changed range.
    EXPECT_EQ(PlotState.FreqMin, 500.0);
}

TEST_F(NavigationTest, RightStripGrowsWithTheElements)
{
    // Type[1] holds the number of elements; the elements themselves begin at index 2. For two
    // elements and a width of 497 the strip covers x from 481 to 493 and y from 16 to 44, ends
    // included, and the four refused points lie one pixel outside each side.
    ElementTable.Type[1] = 2;
    EXPECT_TRUE(InRightStrip(481, 16, 497));
    EXPECT_TRUE(InRightStrip(493, 44, 497));
    EXPECT_FALSE(InRightStrip(480, 30, 497));
    EXPECT_FALSE(InRightStrip(494, 30, 497));
    EXPECT_FALSE(InRightStrip(485, 15, 497));
    EXPECT_FALSE(InRightStrip(485, 45, 497));
}

TEST_F(NavigationTest, ReadoutText)
{
    // Both texts are 23 characters long: blanks pad the frequency and the level, so the columns
    // stay in place when the digits change.
    EXPECT_EQ(ReadoutText(1000.0, -3.0103), "  1.000kHz     -3.010dB");
    EXPECT_EQ(ReadoutText(100.0, 0.0), "100.000 Hz      0.000dB");
}

TEST_F(NavigationTest, CrossHairFollowsTheResponseAndIsErasedByRedrawingIt)
{
    ElementTable.Type[1] = 1;
    ElementTable.Type[2] = FirstOrderLowPass;
    ElementTable.H[2] = 1.0;
    ElementTable.Fo[2] = 1000.0;
    PrepareDerivedTables();
    Frequencies(100, 10000, true);
    PlotState.LevelMin = -60;
    PlotState.LevelMax = 20;

    RecordingCanvas canvas;
    // Pixel 264 is column 264 - 50 = 214 of 427, and 100 * 10^(2 * 214 / 427) is about 1005.4 Hz.
    const std::optional<std::string> text = MoveCrossHair(canvas, 264);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->substr(0, 13), "  1.005kHz   ");  // column 214
    ASSERT_EQ(canvas.lines.size(), 2u);
    const RecordedLine vertical = canvas.lines[0], horizontal = canvas.lines[1];
    EXPECT_EQ(vertical.x1, 264);
    EXPECT_EQ(vertical.y1, 20);
    EXPECT_EQ(vertical.y2, 302);
    // In XOR mode drawing the same line again restores the pixels under it. That only works if
    // CursorX and CursorY keep the exact position drawn last.
    EXPECT_EQ(vertical.mode, PenMode::Xor);
    EXPECT_EQ(vertical.color, (Rgb{255, 0, 0}));
    EXPECT_EQ(horizontal.y1, PlotState.CursorY);
    EXPECT_EQ(horizontal.x1, 50);
    EXPECT_EQ(horizontal.x2, 477);
    EXPECT_EQ(PlotState.CursorX, 264);
    EXPECT_FALSE(PlotState.ReadoutBusy);

    // The next column first draws the old pair again, which erases it.
    MoveCrossHair(canvas, 300);
    // Two lines from the first move, the same two again to erase them, and two at the new place.
    ASSERT_EQ(canvas.lines.size(), 6u);
    EXPECT_EQ(canvas.lines[2].x1, 264);
    EXPECT_EQ(canvas.lines[3].y1, horizontal.y1);
    EXPECT_EQ(canvas.lines[4].x1, 300);

    // Outside the plot, or with no valid result on show: lines erased, nothing new.
    for (int x : {49, 478}) {
        canvas.lines.clear();
        EXPECT_FALSE(MoveCrossHair(canvas, x));
        // A CursorX of 0 means that no cross-hair is on show, so the next move has nothing to
        // erase.
        EXPECT_EQ(PlotState.CursorX, 0);
    }
    PlotState.ResultInvalid = true;
    canvas.lines.clear();
    EXPECT_FALSE(MoveCrossHair(canvas, 200));
    // The moves outside the plot have already erased the cross-hair, so not even erasing lines are
    // drawn here.
    EXPECT_TRUE(canvas.lines.empty());
}

TEST_F(NavigationTest, ALevelOutsideTheRangeGetsNoHorizontalLine)
{
    ElementTable.Type[1] = 1;
    ElementTable.Type[2] = FirstOrderAllPass;
    ElementTable.H[2] = 100.0;  // +40 dB everywhere
    ElementTable.Fo[2] = 1000.0;
    PrepareDerivedTables();
    Frequencies(100, 10000, true);
    PlotState.LevelMin = -60;
    PlotState.LevelMax = 20;
    RecordingCanvas canvas;
    EXPECT_TRUE(MoveCrossHair(canvas, 200));
    EXPECT_EQ(canvas.lines.size(), 1u);
    // Only the vertical line was drawn, and a CursorY of 0 records that there is no horizontal one
    // to erase later.
    EXPECT_EQ(PlotState.CursorY, 0);
}

TEST_F(NavigationTest, AFaultingReadoutRestoresThePen)
{
    SetArithmeticFaults(true);
    ElementTable.Type[1] = 1;
    Frequencies(100, 10000, true);
    PlotState.LevelMin = PlotState.LevelMax = 0;  // the level mapping divides by zero
    RecordingCanvas canvas;
    std::string shown = "unchanged";
    // The text goes through the callback because a return value would be lost when the exception
    // leaves MoveCrossHair.
    EXPECT_THROW(MoveCrossHair(canvas, 200, [&](const std::string& text) { shown = text; }), ArithmeticFault);
    // The readout text is written before the level's row faults, and stays.
    EXPECT_EQ(shown, ReadoutText(PlotState.Mapping().ToFreq(150), TotalLevel(PlotState.Mapping().ToFreq(150))));
    EXPECT_FALSE(PlotState.ReadoutBusy);
    // Draws one line with whatever pen the canvas was left with. Copy mode and black show that the
    // red XOR pen was put back while the exception passed through.
    canvas.MoveTo(0, 0);
    canvas.LineTo(1, 1);
    EXPECT_EQ(canvas.lines.back().mode, PenMode::Copy);
    EXPECT_EQ(canvas.lines.back().color, Black);
}

}  // namespace
}  // namespace zemplo
