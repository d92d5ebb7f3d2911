// Ranges the plot cannot divide, without the fault mode (the window's first redraw runs
// before it is on): nothing runs away or overflows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "AutoRange.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Plot.h"
#include "PlotMath.h"
#include "Presentation.h"
#include "RecordingCanvas.h"

namespace zemplo {
namespace {

using testing::RecordingCanvas;

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

class PlotRangesTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override
    {
        Reset();
        SetArithmeticFaults(false);
    }
    static void Reset()
    {
        ElementTable = {};
        GainSquared = {};
        NotchRatioSquared = {};
        PlotState = {};
    }
    // A first-order low-pass at 1 kHz, so a redraw draws a curve and a readout reads it.
    static void LowPass()
    {
        ElementTable.Type[1] = 1;
        ElementTable.Type[2] = FirstOrderLowPass;
        ElementTable.H[2] = 1.0;
        ElementTable.Fo[2] = 1000.0;
        ElementTable.ReferenceFrequency() = 1000.0;
    }
    static std::vector<int> VerticalGridX(const RecordingCanvas& canvas)
    {
        std::vector<int> xs;
        for (const auto& line : canvas.LinesOf(GridGrey))
            if (line.x1 == line.x2)
                xs.push_back(line.x1);
        return xs;
    }
};

// ---- Without the fault mode -------------------------------------------------------------

TEST_F(PlotRangesTest, ANaNLowerBoundEndsTheFrequencyGridWalk)
{
    // On a linear axis the walk starts at 0 Hz in steps of 0.01 Hz (the step of a NaN span):
    // up to 1 GHz that was 10^11 steps, none of them drawn.
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log ? "log" : "linear");
        RecordingCanvas canvas;
        int warnings = 0;
        ResetPlot(canvas, {u"-60", u"20", u"abc", u"1G", log}, [&] { ++warnings; });
        EXPECT_EQ(warnings, 0);
        EXPECT_TRUE(VerticalGridX(canvas).empty());
        std::vector<std::string> labels;
        for (const auto& text : canvas.texts)
            if (text.y == PlotState.PlotHeight + 24)
                labels.push_back(text.text);
        const std::vector<std::string> linearLabels = {" *** ", "1.000G"}, logLabels = {"1.000G"};
        EXPECT_EQ(labels, log ? logLabels : linearLabels);
    }
}

TEST_F(PlotRangesTest, AGainWithoutALevelGivesNaNLevelBounds)
{
    // Zero gain: the level in dB is -infinity, which no integer holds. The frequency
    // bounds are those of the first-order range, 50 times below and above.
    for (const double gain : {0.0, -0.5, Inf}) {
        SCOPED_TRACE(gain);
        LowPass();
        ElementTable.H[2] = gain;
        const PlotRange range = AutoRange();
        EXPECT_EQ(range.freqMin, 20.0);
        EXPECT_EQ(range.freqMax, 50000.0);
        EXPECT_TRUE(std::isnan(range.levelMin));
        EXPECT_TRUE(std::isnan(range.levelMax));
        EXPECT_EQ(RangeTexts(range).levelMax, " ****** ");
    }
}

TEST_F(PlotRangesTest, PixelsFarOutsideStayWithinReach)
{
    // A position beyond +-2^30 px is held there; one that is no number lies before the plot.
    constexpr std::int64_t Far = PlotMapping::FarOutside;
    static_assert(Far == 1073741824);
    const PlotMapping linear(0.0, 10000.0, -60.0, 20.0, 427, 282, false);
    const PlotMapping log(100.0, 10000.0, -60.0, 20.0, 427, 282, true);
    const PlotMapping flat(100.0, 10000.0, 5.0, 5.0, 427, 282, true);
    struct Row { const char* name; std::function<std::int64_t()> pixel; std::int64_t expected; };
    const Row rows[] = {
        {"column of NaN", [&] { return linear.ToX(Nan); }, -Far},
        {"column of +inf", [&] { return linear.ToX(Inf); }, Far},
        {"column of -1e30", [&] { return linear.ToX(-1e30); }, -Far},
        {"column of 1e300", [&] { return linear.ToX(1e300); }, Far},
        {"column of 0 Hz on a log axis", [&] { return log.ToX(0.0); }, -Far},
        {"column of 2.5 GHz, within reach", [&] { return linear.ToX(2.5e9); }, 106750000},
        {"row of -1e12 dB", [&] { return linear.ToY(-1e12); }, Far},
        {"row of 1e300 dB", [&] { return linear.ToY(1e300); }, -Far},
        {"row of NaN", [&] { return linear.ToY(Nan); }, -Far},
        {"row on equal level bounds", [&] { return flat.ToY(5.0); }, -Far},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.pixel(), row.expected);
    }
}

TEST_F(PlotRangesTest, EqualLevelBoundsPutTheirLabelFarAbove)
{
    // The label's row is computed from a row the mapping cannot place; it must not wrap
    // into the image (or overflow) on its way to the text's top.
    RecordingCanvas canvas;
    ResetPlot(canvas, {u"10", u"10", u"100", u"10k", true}, {});
    ASSERT_EQ(canvas.texts.size(), 4u);  // three frequency labels, one level label
    EXPECT_EQ(canvas.texts.back().text, "10.00 ");
    EXPECT_EQ(canvas.texts.back().y, -1073741824 - 6);
    EXPECT_TRUE(canvas.LinesOf(GridGrey).size() == VerticalGridX(canvas).size());  // no level line
}

}  // namespace
}  // namespace zemplo
