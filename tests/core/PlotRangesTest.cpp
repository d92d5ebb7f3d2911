// Ranges the plot cannot divide: every redraw and button ends, with the zero-frequency
// warning or an arithmetic fault where the range has no plot, and without the fault mode
// (the window's first redraw runs before it is on) nothing runs away or overflows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "CalculatorTesting.h"
#include "AutoRange.h"
#include "ElementTable.h"
#include "FpFault.h"
#include "Navigation.h"
#include "Plot.h"
#include "PlotMath.h"
#include "Presentation.h"
#include "RecordingCanvas.h"

namespace zemplo {
namespace {

using testing::RecordingCanvas;

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

class PlotRangesTest : public zemplo::testing::CalculatorStateTest {
protected:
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

// ---- Every redraw and button ------------------------------------------------------------

// How a window action ended: done, or the window's zero-frequency warning and/or the fault
// report it showed.
constexpr const char* Done = "done";
constexpr const char* Invalid = "Invalid floating point operation";
constexpr const char* DivZero = "Floating point division by zero";
constexpr const char* Overflow = "Floating point overflow";
constexpr const char* WarnDivZero = "warning, Floating point division by zero";
constexpr const char* WarnInvalid = "warning, Invalid floating point operation";

// The four range fields and what the window's handlers do with them.
struct Window {
    std::u16string levelMin = u"-60", levelMax = u"20", freqMin = u"100", freqMax = u"10k";
    bool log = true;
    int warnings = 0;

    void Redraw()
    {
        RecordingCanvas canvas;
        RedrawPlot(canvas, {levelMin, levelMax, freqMin, freqMax, log}, [this] { ++warnings; });
    }
    void FrequencyClick(int d)
    {
        const FrequencyRange range = FrequencyButton(d);
        freqMax = Utf16(RangeBoundText(range.max));
        freqMin = Utf16(RangeBoundText(range.min));
        Redraw();
    }
    void LevelClick(int d)
    {
        const LevelRange range = LevelButton(d);
        levelMax = Utf16(LevelBoundText(range.max));
        levelMin = Utf16(LevelBoundText(range.min));
        Redraw();
    }
    static std::u16string Utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }
};

// Action 0 is a redraw of the window as given; action d = 1..4 is that button, clicked after
// a redraw has loaded the range. With the fault mode on, the ending; without it, the action
// must complete all the same (warning where due).
std::string Ending(const Window& shown, int action, void (Window::*click)(int), bool faults)
{
    Window window = shown;
    if (action > 0) {
        SetArithmeticFaults(faults);
        try {
            window.Redraw();
        } catch (const ArithmeticFault&) {
        }
        window.warnings = 0;
    }
    SetArithmeticFaults(faults);
    std::string ending = Done;
    try {
        action == 0 ? window.Redraw() : (window.*click)(action);
    } catch (const ArithmeticFault& fault) {
        ending = fault.what();
    }
    SetArithmeticFaults(false);
    if (window.warnings > 0)
        ending = ending == Done ? "warning" : "warning, " + ending;
    return ending;
}

void ExpectEndings(const Window& window, void (Window::*click)(int), const std::array<const char*, 5>& endings)
{
    for (int action = 0; action <= 4; ++action) {
        SCOPED_TRACE(action == 0 ? "redraw" : "button " + std::to_string(action));
        EXPECT_EQ(Ending(window, action, click, true), endings[std::size_t(action)]);
        const std::string unfaulted = Ending(window, action, click, false);
        EXPECT_TRUE(unfaulted == Done || unfaulted == "warning") << unfaulted;
    }
}

struct FrequencyRow {
    const char* name;
    const char16_t *min, *max;
    bool log;
    std::array<const char*, 5> endings;  // redraw, then buttons 1 (lower) to 4 (zoom out)
};

TEST_F(PlotRangesTest, PathologicalFrequencyRanges)
{
    // Typed infinities and numbers beyond the doubles read as NaN. Where a button leaves a
    // bound its field cannot show (1e-308 is 0.0000p), the redraw reads what the field shows.
    const FrequencyRow rows[] = {
        {"NaN lower, log", u"abc", u"10k", true, {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"NaN lower, linear", u"abc", u"10k", false, {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"NaN upper, log", u"100", u"x", true, {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"infinity typed, log", u"100", u"∞", true, {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"-inf typed, linear", u"-inf", u"10k", false, {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"beyond the doubles, linear", u"-1e309", u"10k", false, {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"1e308 upper, log", u"1", u"1e308", true, {Done, Invalid, Overflow, Invalid, Overflow}},
        {"1e308 upper, linear", u"0", u"1e308", false, {Overflow, Overflow, Overflow, Overflow, Overflow}},
        {"+-1e308, linear", u"-1e308", u"1e308", false, {Overflow, Overflow, Overflow, Overflow, Overflow}},
        {"1e-308 lower, log", u"1e-308", u"1", true, {Done, WarnDivZero, WarnDivZero, WarnDivZero, WarnDivZero}},
        {"1e-308 upper, linear", u"0", u"1e-308", false, {Done, Overflow, Overflow, Overflow, Overflow}},
        {"bounds one ulp apart, log", u"1", u"1.0000000000000002", true, {Done, Done, Done, Done, Done}},
        {"equal bounds, log", u"1k", u"1k", true, {Done, Invalid, Invalid, Invalid, Invalid}},
        {"equal bounds, linear", u"1k", u"1k", false, {Done, DivZero, DivZero, DivZero, DivZero}},
        {"reversed, log", u"10k", u"100", true, {Done, Invalid, Invalid, Invalid, Invalid}},
        {"reversed, linear", u"10k", u"100", false, {Done, Done, Done, Done, Done}},
        {"zero lower, log", u"0", u"10k", true, {WarnDivZero, Invalid, Invalid, Invalid, Invalid}},
        {"negative upper, log", u"100", u"-10k", true, {WarnInvalid, Invalid, Invalid, Invalid, Invalid}},
        {"1 MHz +- 1 Hz, linear", u"999999", u"1000001", false, {Done, Done, Done, Done, Done}},
        {"10^12 +- 10 Hz, log", u"999999999990", u"1000000000010", true, {Done, Done, Done, Done, Done}},
    };
    for (const FrequencyRow& row : rows) {
        SCOPED_TRACE(row.name);
        LowPass();
        Window window;
        window.freqMin = row.min;
        window.freqMax = row.max;
        window.log = row.log;
        ExpectEndings(window, &Window::FrequencyClick, row.endings);
    }
}

struct LevelRow {
    const char* name;
    const char16_t *min, *max;
    std::array<const char*, 5> endings;  // redraw, then buttons 1 (down) to 4 (zoom out)
};

TEST_F(PlotRangesTest, PathologicalLevelRanges)
{
    // Levels one ulp apart put the curve's rows beyond any integer; 1e17 dB fields cannot
    // show a button's result (no prefix beyond T) and read back as NaN.
    const LevelRow rows[] = {
        {"NaN lower", u"abc", u"20", {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"NaN upper", u"-60", u"∞", {Invalid, Invalid, Invalid, Invalid, Invalid}},
        {"1e308 upper", u"0", u"1e308", {Overflow, Overflow, Overflow, Overflow, Overflow}},
        {"+-1e308", u"-1e308", u"1e308", {Overflow, Overflow, Overflow, Overflow, Overflow}},
        {"1e-308 upper", u"0", u"1e-308", {Overflow, Overflow, Overflow, Overflow, Overflow}},
        {"bounds one ulp apart", u"1", u"1.0000000000000002", {Invalid, DivZero, DivZero, DivZero, DivZero}},
        {"equal bounds", u"10", u"10", {DivZero, DivZero, DivZero, DivZero, DivZero}},
        {"reversed", u"20", u"-60", {Done, Done, Done, Done, Done}},
        {"1e17 +- 16 dB", u"99999999999999984", u"100000000000000016", {Done, Invalid, Invalid, Invalid, Invalid}},
    };
    for (const LevelRow& row : rows) {
        SCOPED_TRACE(row.name);
        LowPass();
        Window window;
        window.levelMin = row.min;
        window.levelMax = row.max;
        ExpectEndings(window, &Window::LevelClick, row.endings);
    }
}

}  // namespace
}  // namespace zemplo
