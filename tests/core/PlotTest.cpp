/*
 * Draws plots onto a RecordingCanvas and checks the recorded lines, texts and frames, together
 * with the pixel mapping, the grid step and the automatic range behind them. A test builds range
 * texts, may put one filter section into the global ElementTable, then calls ResetPlot for frame
 * and grids or RedrawPlot when it needs the curve as well. Both leave the mapping they used in the
 * global PlotState, so expectations taken from PlotState.Mapping() must be computed after the
 * draw. Grid and curve are told apart on the canvas by colour, line width and text row, and the
 * fixture's helpers depend on those conventions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "CalculatorTesting.h"
#include "AutoRange.h"
#include "Circuits.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Notation.h"
#include "Plot.h"
#include "PlotMath.h"
#include "RecordingCanvas.h"
#include "Response.h"

namespace zemplo {
namespace {

using testing::RecordedLine;
using testing::RecordingCanvas;

// Range fields as entered text, so parsing is part of what the tests cover. The defaults are the
// standard plot whose pixels are written out below; a test changes just the field it is about.
struct Ranges {
    std::u16string levelMin = u"-60", levelMax = u"20", freqMin = u"100", freqMax = u"10k";
    bool log = true;
    PlotRangeTexts Texts() const { return {levelMin, levelMax, freqMin, freqMax, log}; }
};

class PlotTest : public zemplo::testing::CalculatorStateTest {
protected:
    // Grey vertical lines: the frequency grid.
    static std::vector<int> VerticalGridX(const RecordingCanvas& canvas)
    {
        std::vector<int> xs;
        // Both grid directions share one colour, so orientation tells them apart: equal x at both
        // ends means a frequency line.
        for (const RecordedLine& line : canvas.LinesOf(GridGrey))
            if (line.x1 == line.x2)
                xs.push_back(line.x1);
        return xs;
    }
    static std::vector<int> HorizontalGridY(const RecordingCanvas& canvas)
    {
        std::vector<int> ys;
        for (const RecordedLine& line : canvas.LinesOf(GridGrey))
            if (line.y1 == line.y2)
                ys.push_back(line.y1);
        return ys;
    }
    // Texts drawn below the plot: the frequency labels, as (centre x, text).
    static std::vector<std::pair<int, std::string>> FrequencyLabels(const RecordingCanvas& canvas)
    {
        std::vector<std::pair<int, std::string>> labels;
        // Row PlotHeight + 24 (306 here) is what marks a frequency label; the other texts count as
        // level labels. A character is 6 px wide and text.x is the left edge, so half the width is
        // 3 px per character: "1.000k" starting at 245 is centred on 263. The trailing space in
        // "100.0 " counts as a character too.
        for (const auto& text : canvas.texts)
            if (text.y == PlotState.PlotHeight + 24)
                labels.emplace_back(text.x + 3 * int(text.text.size()), text.text);
        return labels;
    }
    // The section goes in at index 2, with Type[1] set to 1 ahead of it. The reference frequency
    // is not touched, so tests that call AutoRange set it themselves afterwards.
    static void OneElement(int kind, double h, double fo, double q = 0.0)
    {
        ElementTable.Type[1] = 1;
        ElementTable.Type[2] = kind;
        ElementTable.H[2] = h;
        ElementTable.Fo[2] = fo;
        ElementTable.Q[2] = q;
    }
    static std::vector<RecordedLine> Curve(const RecordingCanvas& canvas)
    {
        std::vector<RecordedLine> curve;
        // The curve is recognised by its width of 2, not by its colour, which lets a test check
        // the colour separately.
        for (const RecordedLine& line : canvas.lines)
            if (line.width == 2)
                curve.push_back(line);
        return curve;
    }
};

// Pixels written as numbers: 282 rows for -60 ... 20 dB (3.525 px/dB) below a 20-px margin,
// 427 columns for 100 Hz ... 10 kHz (log) or 0 ... 10 kHz (linear). Halves round to even.
TEST(PlotMappingTest, PixelsOfTheStandardPlot)
{
    const PlotMapping log(100.0, 10000.0, -60.0, 20.0, 427, 282, true);
    struct Level { double dB; std::int64_t y; };
    // The row is 20 + (20 - dB) * 3.525, rounded: -10 dB gives 20 + 105.75 = 125.75, so 126.
    // Nothing is clamped: 100 dB lands at -262, above the image, and -999990 dB far below it.
    for (const Level& row : {Level{20, 20}, Level{-60, 302}, Level{-10, 126}, Level{1, 87}, Level{-3, 101},
                             Level{19.9, 20}, Level{-59.9, 302}, Level{100, -262}, Level{-999990, 3525055}}) {
        EXPECT_EQ(log.ToY(row.dB), row.y) << row.dB << " dB";
    }
    struct Column { double f; std::int64_t x; };
    // On the log axis 300 Hz is log(3) / log(100) * 427 = 101.86, so column 102. 1 kHz is exactly
    // halfway in theory and 213.5 would round to the even 214; the computed value falls just short
    // of the half, hence 213.
    for (const Column& row : {Column{100, 0}, Column{10000, 427}, Column{300, 102}, Column{3000, 315},
                              Column{99, -1}, Column{1000, 213}}) {  // 1 kHz: 213.49999999999997
        EXPECT_EQ(log.ToX(row.f), row.x) << row.f << " Hz";
    }
    EXPECT_DOUBLE_EQ(log.ToFreq(0), 100.0);
    EXPECT_NEAR(log.ToFreq(427), 10000.0, 1e-9);
    // Column 213 does not map back to 1 kHz: columns are whole numbers, so a round trip through
    // pixels returns the frequency of the column, not the one put in.
    EXPECT_NEAR(log.ToFreq(213), 994.62, 0.01);

    const PlotMapping linear(0.0, 10000.0, -60.0, 20.0, 427, 282, false);
    // A linear column is 10000 / 427 = 23.4192 Hz wide, so minus that frequency is column -1, and
    // 2500 Hz is 106.75, rounded to 107.
    for (const Column& row : {Column{2500, 107}, Column{117.1, 5}, Column{10000, 427}, Column{-23.4192, -1}}) {
        EXPECT_EQ(linear.ToX(row.f), row.x) << row.f << " Hz";
    }
    EXPECT_DOUBLE_EQ(linear.ToFreq(100), 10000.0 * 100 / 427);
    EXPECT_EQ(PlotMapping().ToFreq(5), 0.0);  // no width: no frequency
}

TEST_F(PlotTest, DefaultRangesFrameAndGrids)
{
    RecordingCanvas canvas;
    int warnings = 0;
    ResetPlot(canvas, Ranges().Texts(), [&] { ++warnings; });
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(PlotState.PlotWidth, 427);
    EXPECT_EQ(PlotState.PlotHeight, 282);
    ASSERT_EQ(canvas.rectangles.size(), 1u);
    EXPECT_EQ(canvas.rectangles[0].right, 497);
    ASSERT_EQ(canvas.frames.size(), 1u);
    EXPECT_EQ(canvas.frames[0].left, 49);
    EXPECT_EQ(canvas.frames[0].top, 19);
    EXPECT_EQ(canvas.frames[0].right, 478);   // last plot column 477 is the frame's right line
    EXPECT_EQ(canvas.frames[0].bottom, 303);  // bottom row 302

    std::vector<int> expected;
    // The expected columns are worked out here from logarithms instead of from the mapping, so an
    // error in the mapping cannot hide itself. 50 is the left margin. 100 Hz and 10 kHz are absent
    // because they coincide with the frame.
    for (double f : {200., 300., 400., 500., 600., 700., 800., 900., 1e3, 2e3, 3e3, 4e3, 5e3, 6e3, 7e3, 8e3, 9e3})
        expected.push_back(50 + int(std::nearbyint((std::log(f) - std::log(100.0)) / std::log(10000.0 / 100.0) * 427)));
    EXPECT_EQ(VerticalGridX(canvas), expected);
    EXPECT_EQ(expected[8], 263);  // 1 kHz: the mapping gives 213.49999999999997
    for (const RecordedLine& line : canvas.LinesOf(GridGrey))
        if (line.x1 == line.x2) {
            EXPECT_EQ(line.y1, 20);
            EXPECT_EQ(line.y2, 302);
        }

    const std::vector<std::pair<int, std::string>> labels = {{50, "100.0 "}, {263, "1.000k"}, {477, "10.00k"}};
    EXPECT_EQ(FrequencyLabels(canvas), labels);

    // Level labels -60.00 ... 20.00 every 10 dB, lines only inside the frame.
    std::vector<std::string> levelTexts;
    // Level labels are right-aligned: left edge plus 6 px per character ends at 48, whatever the
    // length of the text.
    for (const auto& text : canvas.texts)
        if (text.y != PlotState.PlotHeight + 24) {
            levelTexts.push_back(text.text);
            EXPECT_EQ(text.x + 6 * int(text.text.size()), 48) << text.text;
        }
    const std::vector<std::string> levels = {"-60.00 ", "-50.00 ", "-40.00 ", "-30.00 ", "-20.00 ",
                                             "-10.00 ", "0.000 ", "10.00 ", "20.00 "};
    EXPECT_EQ(levelTexts, levels);
    std::vector<int> ys;
    // Nine levels are labelled but seven get a line, because -60 and 20 dB lie on the frame.
    for (double v = -50; v <= 10; v += 10)
        ys.push_back(int(PlotState.Mapping().ToY(v)));
    EXPECT_EQ(HorizontalGridY(canvas), ys);
    EXPECT_EQ(PlotState.Mapping().ToY(20), 20);
    EXPECT_EQ(PlotState.Mapping().ToY(-60), 302);
    EXPECT_NEAR(PlotState.Mapping().ToFreq(0), 100.0, 1e-12);
    EXPECT_NEAR(PlotState.Mapping().ToFreq(427), 10000.0, 1e-9);
}

TEST_F(PlotTest, FrequencyGridVariants)
{
    struct Row {
        const char* name;
        Ranges ranges;
        std::vector<double> lines;  // frequencies of the vertical lines
        std::vector<std::string> labels;
    };
    Ranges below;
    // 100 Hz is less than a hundredth of a column from this bound, so it rounds to column 0: it
    // gets the label but no grid line.
    below.freqMin = u"99.99";
    Ranges subDecade;
    // Labels are 36 px wide. 350 Hz is at column 332 and 400 Hz at 368, exactly 36 apart, so they
    // would touch; 450 Hz at 399 is clear of 350, while 500 Hz at 427 is just 28 beyond it.
    subDecade.freqMax = u"500";
    Ranges linear;
    linear.log = false;
    const Row rows[] = {
        {"lower bound just below a decade", below,
         {200, 300, 400, 500, 600, 700, 800, 900, 1e3, 2e3, 3e3, 4e3, 5e3, 6e3, 7e3, 8e3, 9e3},
         {"100.0 ", "1.000k", "10.00k"}},
        {"less than a decade", subDecade, {150, 200, 250, 300, 350, 400, 450},
         // 400 would touch 350's label and 500 (the right edge) 450's: both are skipped.
         {"100.0 ", "150.0 ", "200.0 ", "250.0 ", "300.0 ", "350.0 ", "450.0 "}},
        {"linear", linear, {1e3, 2e3, 3e3, 4e3, 5e3, 6e3, 7e3, 8e3, 9e3},
         {"100.0 ", "1.000k", "2.000k", "3.000k", "4.000k", "5.000k", "6.000k", "7.000k", "8.000k", "9.000k", "10.00k"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        ResetPlot(canvas, row.ranges.Texts(), {});
        std::vector<int> expected;
        // ResetPlot has to run first, since this mapping is the one it stored for the current row.
        for (double f : row.lines)
            expected.push_back(50 + int(PlotState.Mapping().ToX(f)));
        EXPECT_EQ(VerticalGridX(canvas), expected);
        std::vector<std::string> labels;
        for (const auto& [x, text] : FrequencyLabels(canvas))
            labels.push_back(text);
        EXPECT_EQ(labels, row.labels);
    }
}

TEST_F(PlotTest, ReversedLevelFieldsAreNegated)
{
    Ranges ranges;
    ranges.levelMin = u"60";
    ranges.levelMax = u"0";
    RecordingCanvas canvas;
    ResetPlot(canvas, ranges.Texts(), {});
    // Both bounds change sign in place; they are not swapped. 60 and 0 become -60 and -0.0, which
    // compares equal to 0.0, and 20 and -60 below become -20 and 60.
    EXPECT_EQ(PlotState.LevelMin, -60.0);
    EXPECT_EQ(PlotState.LevelMax, 0.0);
    ranges.levelMin = u"20";
    ranges.levelMax = u"-60";
    ResetPlot(canvas, ranges.Texts(), {});
    EXPECT_EQ(PlotState.LevelMin, -20.0);
    EXPECT_EQ(PlotState.LevelMax, 60.0);
}

// The mapping is a value of the range texts alone: no redraw, no PlotState.
TEST(PlotMappingTest, MappingForReadsTheRangeTextsAsTheRedrawDoes)
{
    const PlotRangeTexts ranges{u"60", u"0", u"100", u"10k", true};
    const PlotMapping map = MappingFor(ranges, PlotLayout::ImageWidth, PlotLayout::ImageHeight);
    EXPECT_EQ(map.LevelMin(), -60.0);  // negated, as the level fields are read
    EXPECT_EQ(map.LevelMax(), 0.0);
    EXPECT_EQ(map.FreqMin(), 100.0);
    EXPECT_EQ(map.FreqMax(), 10000.0);
    EXPECT_EQ(map.PlotWidth(), 427);  // 497 - 50 - 20
    EXPECT_EQ(map.PlotHeight(), 282);  // 332 - 20 - 30
    EXPECT_TRUE(map.LogScale());
}

TEST_F(PlotTest, ZeroFrequencyOnALogAxisWarnsAndDrawsNoFrequencyGrid)
{
    // With faults switched on, an arithmetic error would throw ArithmeticFault, so the test also
    // shows that these bounds let the redraw finish.
    SetArithmeticFaults(true);
    for (const char16_t* bound : {u"0", u"-5"}) {
        Ranges ranges;
        ranges.freqMin = bound;
        RecordingCanvas canvas;
        int warnings = 0;
        ResetPlot(canvas, ranges.Texts(), [&] { ++warnings; });
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(VerticalGridX(canvas).empty());
        // Seven lines, -50 to 10 dB: the bad frequency bound costs the plot its frequency grid
        // alone.
        EXPECT_EQ(HorizontalGridY(canvas).size(), 7u);  // the level grid is drawn
    }
    Ranges unreadable;
    unreadable.freqMin = u"abc";  // NaN bounds do not warn
    RecordingCanvas canvas;
    int warnings = 0;
    ResetPlot(canvas, unreadable.Texts(), [&] { ++warnings; });
    EXPECT_EQ(warnings, 0);
}

TEST_F(PlotTest, EqualLevelBoundsFaultInTheLevelGrid)
{
    SetArithmeticFaults(true);
    Ranges ranges;
    ranges.levelMin = u"10";
    ranges.levelMax = u"10";
    RecordingCanvas canvas;
    // What is on the canvas after the throw shows the drawing order: frame, frequency grid, then
    // level grid. Equal bounds leave a span of zero for the level scale, and what was drawn before
    // the fault is kept.
    EXPECT_THROW(ResetPlot(canvas, ranges.Texts(), {}), ArithmeticFault);
    EXPECT_EQ(canvas.frames.size(), 1u);
    EXPECT_EQ(VerticalGridX(canvas).size(), 17u);  // the frequency grid stays
    EXPECT_TRUE(HorizontalGridY(canvas).empty());
}

// Guards against grid loops that never finish or lose lines when the step is tiny beside the
// values it is added to.
TEST_F(PlotTest, NarrowRangesFarFromZeroEndTheirWalks)
{
    SetArithmeticFaults(true);
    struct Row { const char* name; Ranges ranges; std::size_t verticalLines, levelLabels; };
    Ranges megahertz;
    megahertz.log = false;
    // The span is 2 Hz and the step 0.2 Hz, which leaves nine lines strictly between the bounds.
    megahertz.freqMin = u"999999";
    megahertz.freqMax = u"1000001";
    Ranges terahertz;
    terahertz.freqMin = u"999899999990";
    terahertz.freqMax = u"999900000010";
    Ranges hugeLevels;
    // Doubles near 1e17 are 16 apart, so adding a step of a few dB gives back the same number. A
    // walk that waited for the value to pass the upper bound would not end; a single label is
    // expected.
    hugeLevels.levelMin = u"99999999999999984";
    hugeLevels.levelMax = u"100000000000000016";
    Ranges reversedLinear;
    reversedLinear.log = false;
    reversedLinear.freqMin = u"1G";
    reversedLinear.freqMax = u"100";
    const Row rows[] = {
        {"1 MHz +- 1 Hz linear", megahertz, 9, 9},
        {"999.9 GHz +- 10 Hz logarithmic", terahertz, 9, 9},
        {"levels 1e17 +- 16 dB", hugeLevels, 17, 1},  // the step is below the levels' resolution
        {"reversed linear range", reversedLinear, 0, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        ResetPlot(canvas, row.ranges.Texts(), {});
        EXPECT_EQ(VerticalGridX(canvas).size(), row.verticalLines);
        // Level labels are counted as the texts left over after the frequency labels.
        EXPECT_EQ(canvas.texts.size() - FrequencyLabels(canvas).size(), row.levelLabels);
    }
}

TEST_F(PlotTest, SecondOrderLowPassCurve)
{
    // With unit gain and Q 0.707 the expected levels are known in advance: about 0 dB far below 1
    // kHz, -3 dB at 1 kHz and -40 dB a decade above.
    OneElement(SecondOrderLowPass, 1.0, 1000.0, 0.707);
    RecordingCanvas canvas;
    RedrawPlot(canvas, Ranges().Texts(), {});
    const std::vector<RecordedLine> curve = Curve(canvas);
    // Columns 0 to 427 inclusive make 428 segments, so in an unbroken curve the index equals the
    // plot column and x is 50 plus the index.
    ASSERT_EQ(curve.size(), 428u);
    // The first column is a zero-length segment; every later one joins x - 1 to x.
    EXPECT_EQ(curve[0].x1, 50);
    EXPECT_EQ(curve[0].x2, 50);
    EXPECT_EQ(curve[0].y1, curve[0].y2);
    for (std::size_t i = 1; i < curve.size(); ++i) {
        EXPECT_EQ(curve[i].x1, 49 + int(i));
        EXPECT_EQ(curve[i].x2, 50 + int(i));
        EXPECT_EQ(curve[i].y1, curve[i - 1].y2);
    }
    EXPECT_NEAR(curve[0].y2, PlotState.Mapping().ToY(0.0), 1);
    EXPECT_NEAR(curve[214].y2, PlotState.Mapping().ToY(-3.0), 1);  // x = 264, 1 kHz
    EXPECT_NEAR(curve[427].y2, PlotState.Mapping().ToY(-40.0), 1); // x = 477, 10 kHz
    for (const RecordedLine& line : curve)
        EXPECT_EQ(line.color, Black);
}

TEST_F(PlotTest, CurveBreaksWhereItLeavesTheRange)
{
    OneElement(SecondOrderBandPass, 1.0, 1000.0, 10.0);  // peaks at 0 dB
    Ranges ranges;
    // With Q 10 the response is above -10 dB from about 861 to 1161 Hz, so the curve should have
    // one hole around the peak. Its skirts stay above -60 dB (about -40 dB at 100 Hz), so they add
    // no further gap.
    ranges.levelMax = u"-10";
    RecordingCanvas canvas;
    RedrawPlot(canvas, ranges.Texts(), {});
    const std::vector<RecordedLine> curve = Curve(canvas);
    int gaps = 0;
    for (std::size_t i = 1; i < curve.size(); ++i) {
        EXPECT_GE(std::min(curve[i].y1, curve[i].y2), 20);
        // Consecutive segments end one column apart; a larger jump means columns were left out.
        if (curve[i].x2 != curve[i - 1].x2 + 1) {
            ++gaps;
            // Resumed with a zero-length segment, never a line along the edge.
            EXPECT_EQ(curve[i].x1, curve[i].x2);
            EXPECT_EQ(curve[i].y1, curve[i].y2);
        }
    }
    EXPECT_EQ(gaps, 1);
}

TEST_F(PlotTest, LinearHighPassSkipsTheZeroHertzColumn)
{
    OneElement(FirstOrderHighPass, 1.0, 1000.0);
    Ranges ranges;
    ranges.log = false;
    // Column 0 is then 0 Hz, where a high-pass has zero gain and so no finite level in dB. The
    // curve starts one column later, at x = 51, with 427 segments instead of 428.
    ranges.freqMin = u"0";
    RecordingCanvas canvas;
    RedrawPlot(canvas, ranges.Texts(), {});
    const std::vector<RecordedLine> curve = Curve(canvas);
    ASSERT_FALSE(curve.empty());
    EXPECT_EQ(curve[0].x1, 51);
    EXPECT_EQ(curve[0].x2, 51);
    EXPECT_EQ(curve.size(), 427u);
}

TEST_F(PlotTest, EmptyTableDrawsTheZeroDecibelLine)
{
    // No section is entered, so the gain is 1 at every frequency, which is 0 dB.
    RecordingCanvas canvas;
    RedrawPlot(canvas, Ranges().Texts(), {});
    for (const RecordedLine& line : Curve(canvas))
        EXPECT_EQ(line.y2, PlotState.Mapping().ToY(0.0));
}

TEST_F(PlotTest, NaNLevelFaultsTheRedrawKeepingTheColumnsDrawn)
{
    SetArithmeticFaults(true);
    Ranges ranges;
    ranges.levelMin = u"x";  // NaN: no level grid, and the first column cannot be placed
    RecordingCanvas canvas;
    EXPECT_THROW(RedrawPlot(canvas, ranges.Texts(), {}), ArithmeticFault);
    EXPECT_TRUE(Curve(canvas).empty());
    // The frequency grid does not depend on the levels and is drawn before the fault, so all 17
    // lines remain.
    EXPECT_EQ(VerticalGridX(canvas).size(), 17u);
}

TEST_F(PlotTest, NiceStep)
{
    struct Row { double span, step; };
    // These steps fit a tenth of the span taken up to the next 1, 2 or 5 times a power of ten: 80
    // gives 8, so 10; 9900 gives 990, so 1000; 20 gives exactly 2. The 400 Hz span tested earlier
    // gives 40, hence its grid of 50 Hz.
    for (const Row& row : {Row{80, 10}, Row{9900, 1000}, Row{20, 2}, Row{5, 0.5}, Row{1, 0.1},
                           Row{0.05, 0.005}}) {
        SCOPED_TRACE(row.span);
        EXPECT_DOUBLE_EQ(NiceStep(row.span), row.step);
    }
}

// ---- The automatic range ----------------------------------------------------------------

TEST_F(PlotTest, AutoRangeTexts)
{
    // The expected bounds can be checked by hand. 1k with 0.1u gives 1 / (2πRC) = 1591.55 Hz.
    // First order spans a fiftieth to fifty times that, 31.831 Hz to 79.5775 kHz. The second-order
    // low-pass goes from 1/22.5 to 7.5 times it, and the high-pass mirrors this with 1/7.5 and
    // 22.5. A 1k load halves both the resistance and the gain, which doubles the frequencies and
    // lowers the levels. The level range stays 40 dB high.
    struct Row {
        const char* name;
        int circuit;
        std::initializer_list<const char16_t*> values;  // R1 R2 R3 C1 C2 C3 k
        const char *freqMin, *freqMax, *levelMin, *levelMax;
    };
    const Row rows[] = {
        {"1st LPF", 0, {u"1k", u"∞", u"", u"0.1u"}, "31.8310 ", "79.5775k", "-35.0000 ", " 5.0000 "},
        {"1st LPF loaded", 0, {u"1k", u"1k", u"", u"0.1u"}, "63.6620 ", "159.1549k", "-40.0000 ", " 0.0000 "},
        {"2nd LPF", 2, {u"1k", u"1k", u"∞", u"0.1u", u"0.1u"}, "70.7355 ", "11.9366k", "-35.0000 ", " 5.0000 "},
        {"2nd LPF loaded", 2, {u"1k", u"1k", u"1k", u"0.1u", u"0.1u"}, nullptr, nullptr, "-45.0000 ", "-5.0000 "},
        {"2nd HPF", 3, {u"1k", u"1k", u"∞", u"0.1u", u"0.1u"}, "212.2066 ", "35.8099k", nullptr, nullptr},
        {"2nd BPF", 4, {u"1k", u"100k", u"∞", u"0.0033u", u"0.022u"}, " 1.4304 ", " 2.4392M", nullptr, nullptr},
        {"2nd BEF", 6, {u"1k", u"", u"", u"100n", u"", u"", u"1.0"}, "39.7887 ", "63.6620k", "-35.0000 ", " 5.0000 "},
        {"negative F", 0, {u"-1k", u"∞", u"", u"0.1u"}, " 1.0000 ", "-79.5775k", nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CircuitValues values;
        // Parts a row does not list stay NaN, so they cannot be mistaken for a real value of zero.
        values.fill(std::nan(""));
        int i = 0;
        for (const char16_t* text : row.values)
            values[i++] = ParseValue(text);
        // The table is shared by the rows, so the header is cleared and the count set again before
        // each circuit is written.
        ElementTable.ClearHeader();
        ElementTable.ElementCountValue() = 1;
        WriteCircuitElement(Circuit(row.circuit), ComputeCircuit(Circuit(row.circuit), values));
        const PlotRange range = AutoRange();
        // A null text means that pair of bounds is not checked; the first of the pair decides for
        // both.
        if (row.freqMin) {
            EXPECT_EQ(FormatEng(range.freqMin, 8, 4), row.freqMin);
            EXPECT_EQ(FormatEng(range.freqMax, 8, 4), row.freqMax);
        }
        if (row.levelMin) {
            EXPECT_EQ(FormatEng(range.levelMin, 8, 4), row.levelMin);
            EXPECT_EQ(FormatEng(range.levelMax, 8, 4), row.levelMax);
        }
    }
}

TEST_F(PlotTest, AutoRangeFaultsOnAGainItCannotTakeTheLogarithmOf)
{
    SetArithmeticFaults(true);
    // A gain of 0 has a logarithm of minus infinity and -0.5 has no real one, so neither yields a
    // level to centre the range on. With faults on, this surfaces as an exception instead of an
    // unusable range.
    for (double gain : {0.0, -0.5}) {
        OneElement(FirstOrderLowPass, gain, 1000.0);
        ElementTable.ReferenceFrequency() = 1000.0;
        EXPECT_THROW(AutoRange(), ArithmeticFault) << gain;
    }
    // The gain of 1 is fine here; the Q of 0 is what makes the range impossible to compute.
    OneElement(SecondOrderBandPass, 1.0, 1000.0, 0.0);
    ElementTable.ReferenceFrequency() = 1000.0;
    EXPECT_THROW(AutoRange(), ArithmeticFault);
}

}  // namespace
}  // namespace zemplo
