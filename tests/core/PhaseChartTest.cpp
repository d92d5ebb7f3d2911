// The phase and delay chart: its samples against the command-line tool's published sweep,
// its axes and grid, the readout, and what it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ElementTable.h"
#include "PhaseChart.h"

namespace zemplo {
namespace {

// Records the drawing calls that matter here.
class RecordingCanvas : public VectorCanvas {
public:
    // The pen is dropped, so a test can tell recorded lines apart only by their end points, not by
    // colour or style.
    void SetPen(Rgb, double, PenStyle, bool) override {}
    void Line(PointF a, PointF b) override { lines.push_back({a, b}); }
    // A span does not own its points, so they are copied here: the tests read them after Draw has
    // returned.
    void Polyline(std::span<const PointF> points) override { polylines.emplace_back(points.begin(), points.end()); }
    void FillRect(const RectF&, Rgb) override { ++fills; }
    void FillPolygon(std::span<const PointF> points, Rgb) override { polygons.emplace_back(points.begin(), points.end()); }
    void Text(double, double, std::string_view text, TextAlign, Rgb) override { texts.emplace_back(text); }
    // Fixed text measures keep the layout the same on every machine. size() counts bytes, so a
    // label with multi-byte characters measures wider than its character count suggests.
    double TextWidth(std::string_view text) override { return 6.0 * double(text.size()); }
    double TextHeight() override { return 12.0; }
    void Clip(const RectF& rect) override { clips.push_back(rect); }
    void Unclip() override {}

    std::vector<std::pair<PointF, PointF>> lines;
    std::vector<std::vector<PointF>> polylines, polygons;
    std::vector<std::string> texts;
    // Kept in call order; the drawing test takes entry 0 as the phase plot and entry 1 as the
    // delay plot.
    std::vector<RectF> clips;
    int fills = 0;
};

// The delay equaliser of the command-line tool's README: one first- and two second-order
// all-pass sections.
class PhaseChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each row is Type, H, Fo and Q. The first-order section has no Q, hence its 0.
        const double sections[3][4] = {{7, 1, 1000, 0}, {8, 1, 2000, 0.8}, {8, 1, 3000, 1.5}};
        for (int i = 0; i < 3; ++i) {
            ElementTable.Type[2 + i] = sections[i][0];
            ElementTable.H[2 + i] = sections[i][1];
            ElementTable.Fo[2 + i] = sections[i][2];
            ElementTable.Q[2 + i] = sections[i][3];
        }
        // The count must match the rows loaded above, which fill slots 2 to 4.
        ElementTable.ElementCountValue() = 3;
        // The orders of the sections added up: 1 + 2 + 2.
        ElementTable.TotalOrder() = 5;
    }
    void TearDown() override
    {
        // These tables are globals that outlive the fixture. Without the reset a later test in the
        // same process would start with this equaliser loaded.
        ElementTable = {};
        GainSquared = {};
        NotchRatioSquared = {};
    }
};

TEST_F(PhaseChartTest, AFrequencyReadsTheSamePhaseInEveryRange)
{
    // 1 kHz as the end of one range, the start of another, the middle of a third: panning
    // never moves the phase by a turn.
    std::vector<double> at1k;
    // Three samples give each range its two ends and its geometric middle; for the last range that
    // is sqrt(100 x 10000) = 1000 Hz.
    for (const ChartFrame frame : {ChartFrame{700, 1000, true}, ChartFrame{1000, 5000, true}, ChartFrame{100, 10e3, true}}) {
        const PhaseDelaySeries s = SamplePhaseDelay(frame, 3);
        // The match is relative, because a logarithmically spaced frequency can miss 1000 by a few
        // rounding errors.
        for (std::size_t i = 0; i < s.freq.size(); ++i)
            if (std::abs(s.freq[i] / 1000.0 - 1.0) < 1e-12)
                at1k.push_back(s.phase[i]);
    }
    // One hit per range. Without this check a range that never hits 1 kHz would drop out of the
    // loop below unnoticed.
    ASSERT_EQ(at1k.size(), 3u);
    for (const double phase : at1k)
        EXPECT_NEAR(phase, -197.68362912038333, 1e-9);
}

TEST_F(PhaseChartTest, SamplesUnwrapThePhaseAcrossTheRangeAsTheSweepDoes)
{
    // zemplo-calc --elements allpass.txt --phase --sweep 100 100k 301, every 50th point.
    const PhaseDelaySeries s = SamplePhaseDelay({100, 100e3, true}, 301);
    ASSERT_EQ(s.freq.size(), 301u);
    // The ends must be the bounds themselves, although the published sweep is off by a rounding
    // error there (100.00000000000004). The table below therefore compares frequencies with a
    // relative tolerance.
    EXPECT_EQ(s.freq.front(), 100.0);
    EXPECT_EQ(s.freq.back(), 100e3);
    const struct {
        int index;
        double f, phase, delay;
    } published[] = {
        {0, 100.00000000000004, -21.140626021453819, 0.00058575311373640143},
        {100, 999.99999999999977, -197.68362912038333, 0.00051368524062543272},
        {150, 3162.2776601683804, -597.26606912262662, 0.00043706121698221831},
        {250, 31622.776601683781, -879.99757215496697, 1.7697539233097365e-06},
        {300, 100000.00000000001, -893.69519522223413, 1.7525958300279221e-07},
    };
    for (const auto& p : published) {
        SCOPED_TRACE(p.index);
        EXPECT_NEAR(s.freq[p.index], p.f, p.f * 1e-13);
        EXPECT_NEAR(s.phase[p.index], p.phase, 1e-9);
        // The delay falls from 5.9e-4 s to 1.8e-7 s over the sweep, so one absolute tolerance
        // would be too loose at the top end or too tight at the bottom.
        EXPECT_NEAR(s.delay[p.index], p.delay, p.delay * 1e-9);
        EXPECT_EQ(s.level[p.index], 0.0);  // all-passes: flat
    }
    // A range of no width, or a logarithmic one starting at 0, yields an empty series instead of
    // NaN samples. A linear range may start at 0.
    EXPECT_TRUE(SamplePhaseDelay({100, 100, true}, 10).freq.empty());
    EXPECT_TRUE(SamplePhaseDelay({0, 100, true}, 10).freq.empty());
    EXPECT_EQ(SamplePhaseDelay({0, 100, false}, 3).freq, (std::vector<double>{0, 50, 100}));
}

TEST_F(PhaseChartTest, AxesTakeWholeStepsAroundTheValues)
{
    struct Row {
        const char* name;
        ChartAxis axis;
        double min, max;
        std::vector<std::string> labels;
    };
    // The bounds move outwards to whole steps: with 180 degrees a step, -893.7 goes down to -900
    // and -21.1 up to 0. A delay axis includes 0 even when the smallest value is 1.2e-4, and a NaN
    // among the delays does not spoil it.
    const Row rows[] = {
        {"phase over two and a half turns: 180 degrees a step", PhaseAxis(std::vector{-893.7, -21.1}), -900, 0,
         {"-900°", "-720°", "-540°", "-360°", "-180°", "0°"}},
        {"a flat phase: 45 degrees either side", PhaseAxis(std::vector{0.0, 0.0}), -45, 45,
         {"-45°", "-30°", "-15°", "0°", "15°", "30°", "45°"}},
        {"nothing to show: a turn", PhaseAxis({}), -180, 180, {"-180°", "-135°", "-90°", "-45°", "0°", "45°", "90°",
                                                               "135°", "180°"}},
        {"delay from 0", DelayAxis(std::vector{1.2e-4, 5.9e-4}), 0, 6e-4,
         {"0", "100u", "200u", "300u", "400u", "500u", "600u"}},
        {"negative delay below 0", DelayAxis(std::vector{-1e-3, 2e-3}), -1e-3, 2e-3,
         {"-1m", "-500u", "0", "500u", "1m", "1.5m", "2m"}},
        {"no delay: a millisecond", DelayAxis(std::vector{0.0, std::nan("")}), 0, 1e-3,
         {"0", "200u", "400u", "600u", "800u", "1m"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Doubles near 900 lie about 1e-13 apart, so for the phase rows this tolerance demands the
        // exact bound; it leaves room for rounding only on the small delay bounds.
        EXPECT_NEAR(row.axis.min, row.min, 1e-15);
        EXPECT_NEAR(row.axis.max, row.max, 1e-15);
        std::vector<std::string> labels;
        for (const ChartTick& tick : row.axis.ticks)
            labels.push_back(tick.label);
        EXPECT_EQ(labels, row.labels);
    }
    // However wide the values, a bounded number of lines.
    EXPECT_LE(DelayAxis(std::vector{-1e308, 1e308}).ticks.size(), 401u);
    EXPECT_LE(PhaseAxis(std::vector{-1e300, 1e300}).ticks.size(), 401u);
}

TEST_F(PhaseChartTest, EngineeringTextHasAPrefixAndFourDigitsAtMost)
{
    // Rounding comes before the choice of prefix is final: 999.96e3 rounds to 1000k and so becomes
    // 1M. Outside the prefixes the last one stays, giving 0.1f for 1e-16 and 1000T for 1e15.
    // Trailing zeros are dropped, and NaN reads as a dash.
    const struct {
        double value;
        const char* text;
    } rows[] = {{0, "0"},       {2.5e-4, "250u"}, {1500, "1.5k"},   {0.99996, "1"},   {-2e-3, "-2m"},
                {1.23456e-9, "1.235n"}, {1e-16, "0.1f"}, {1e15, "1000T"}, {std::nan(""), "-"}, {999.96e3, "1M"}};
    for (const auto& row : rows)
        EXPECT_EQ(EngineeringText(row.value), row.text) << row.value;
}

TEST_F(PhaseChartTest, TheFrequencyGridFollowsTheAxisType)
{
    // A grid line without a label has an empty one; this keeps the labels that are shown, in grid
    // order.
    const auto labelled = [](const std::vector<FrequencyLine>& lines) {
        std::vector<std::string> labels;
        for (const FrequencyLine& line : lines)
            if (!line.label.empty())
                labels.push_back(line.label);
        return labels;
    };
    const std::vector<FrequencyLine> decades = FrequencyGrid({100, 100e3, true});
    EXPECT_EQ(decades.size(), 28u);  // 1..9 of three decades and 100k
    EXPECT_EQ(labelled(decades), (std::vector<std::string>{"100", "1k", "10k", "100k"}));
    // Over a single decade the lines at 2 and 5 are labelled too, while the three decades above
    // show powers of ten alone.
    EXPECT_EQ(labelled(FrequencyGrid({300, 3000, true})), (std::vector<std::string>{"500", "1k", "2k"}));
    EXPECT_EQ(labelled(FrequencyGrid({1000, 1500, true})), (std::vector<std::string>{"1k"}));
    EXPECT_EQ(labelled(FrequencyGrid({0, 10e3, false})),
              (std::vector<std::string>{"0", "2k", "4k", "6k", "8k", "10k"}));
    // Steps of 0.5 Hz at 1 MHz: labels with the digits that tell them apart.
    EXPECT_EQ(labelled(FrequencyGrid({1e6 - 1, 1e6 + 1, false})),
              (std::vector<std::string>{"999.999k", "999.9995k", "1M", "1.0000005M", "1.000001M"}));
    EXPECT_TRUE(FrequencyGrid({0, 100, true}).empty());
    // From 1e-300 to 1e300 there are 601 powers of ten; nine lines per decade would be some 5400.
    EXPECT_LE(FrequencyGrid({1e-300, 1e300, true}).size(), 602u);  // decades only
}

TEST_F(PhaseChartTest, TheReadoutIsComputedAtTheCursorOnTheBranchShown)
{
    PhaseChart chart;
    chart.Follow({100, 100e3, true}, true, 301);
    ASSERT_TRUE(chart.HasCurve());
    const std::optional<ChartReadout> at1k = chart.ReadoutAt(1000);
    // An ASSERT, since the optional is dereferenced below.
    ASSERT_TRUE(at1k);
    EXPECT_NEAR(at1k->phase, -197.68362912038333, 1e-9);  // not the principal 162.3
    EXPECT_NEAR(at1k->delay, 0.00051368524062543272, 1e-15);
    EXPECT_EQ(at1k->level, 0.0);
    EXPECT_EQ(ChartReadoutText(*at1k), "1.000 kHz      0.000 dB     -197.68°   513.7 μs");

    chart.Follow({100, 100e3, true}, false, 301);  // the main plot reset: no curve
    EXPECT_FALSE(chart.HasCurve());
    EXPECT_FALSE(chart.ReadoutAt(1000));
}

TEST_F(PhaseChartTest, DrawsTwoFramedPlotsTheirCurvesAndTheCrossHair)
{
    PhaseChart chart;
    chart.Follow({100, 100e3, true}, true, 200);
    RecordingCanvas canvas;
    // Taken with the same size and text measures as the Draw below, so that the recorded points
    // can be checked against these rectangles.
    const PhaseChart::Layout layout = chart.LayoutFor(600, 400, canvas);
    ASSERT_TRUE(layout.drawable);
    EXPECT_EQ(layout.phase.x, layout.delay.x);
    EXPECT_EQ(layout.phase.height, layout.delay.height);
    // y grows downwards: the phase plot lies above the delay plot and does not touch it.
    EXPECT_LT(layout.phase.Bottom(), layout.delay.y);

    chart.Draw(canvas, 600, 400);
    ASSERT_EQ(canvas.polylines.size(), 2u);  // the phase, the delay
    for (std::size_t i = 0; i < 2; ++i) {
        const RectF& plot = i == 0 ? layout.phase : layout.delay;
        EXPECT_EQ(canvas.polylines[i].size(), 200u);
        EXPECT_DOUBLE_EQ(canvas.polylines[i].front().x, plot.x);
        EXPECT_DOUBLE_EQ(canvas.polylines[i].back().x, plot.Right());
        // at() throws if fewer than two clips were recorded, where [] would read past the end.
        EXPECT_EQ(canvas.clips.at(i).y, plot.y);
    }
    const auto has = [&](const char* text) {
        return std::find(canvas.texts.begin(), canvas.texts.end(), text) != canvas.texts.end();
    };
    EXPECT_TRUE(has("位相 [°]"));
    EXPECT_TRUE(has("群遅延 [s]"));
    EXPECT_TRUE(has("10k"));

    // The cross-hair adds a vertical line through both plots and a level line in each.
    RecordingCanvas withCursor;
    chart.Draw(withCursor, 600, 400, 1000.0);
    EXPECT_EQ(withCursor.lines.size(), canvas.lines.size() + 4);
    // Over the picture without it, the cross-hair alone: those four lines, each plot's frame
    // drawn again over them, and every line inside the boxes a move paints again.
    RecordingCanvas crossHair;
    chart.DrawCrossHair(crossHair, layout, 1000.0);
    // For each plot two cross-hair lines, then the four sides of its frame. Indices 0, 1, 6 and 7
    // are therefore the cross-hair, and 2 to 5 and 8 to 11 the frames.
    ASSERT_EQ(crossHair.lines.size(), 2u * (2 + 4));
    const auto same = [](const std::pair<PointF, PointF>& a, const std::pair<PointF, PointF>& b) {
        return a.first.x == b.first.x && a.first.y == b.first.y && a.second.x == b.second.x && a.second.y == b.second.y;
    };
    const auto count = [&](const RecordingCanvas& in, const std::pair<PointF, PointF>& line) {
        return std::count_if(in.lines.begin(), in.lines.end(), [&](const auto& other) { return same(line, other); });
    };
    const std::vector<RectF> boxes = chart.CrossHairBoxes(layout, 1000.0);
    EXPECT_EQ(boxes.size(), 4u);
    for (const std::size_t i : {0, 1, 6, 7}) {
        SCOPED_TRACE(i);
        const auto& line = crossHair.lines[i];
        // The difference is checked, not the count itself: 1 kHz is also a grid frequency, so the
        // plain picture may already hold a line with the same ends.
        EXPECT_EQ(count(withCursor, line) - count(canvas, line), 1);
        // One box must hold the whole line with a unit to spare beyond both ends, or a repaint of
        // the boxes could leave traces of the old cross-hair.
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const RectF& box) {
            return box.Contains(line.first.x - 1, line.first.y - 1) && box.Contains(line.second.x + 1, line.second.y + 1);
        }));
    }
    for (const std::size_t i : {2, 3, 4, 5, 8, 9, 10, 11})
        EXPECT_EQ(count(canvas, crossHair.lines[i]), 1) << i;  // a frame line
    // XOf and FrequencyAt must be inverses within a plot; a point left of the plots has no
    // frequency.
    const std::optional<double> f = chart.FrequencyAt(layout, chart.XOf(layout, 1000.0), layout.delay.y + 5);
    ASSERT_TRUE(f);
    EXPECT_NEAR(*f, 1000.0, 1e-9);
    EXPECT_FALSE(chart.FrequencyAt(layout, layout.phase.x - 2, layout.phase.y + 5));

    // No curve on the main plot: frames and grids only. A range the chart cannot use says so.
    chart.Follow({100, 100e3, true}, false, 200);
    RecordingCanvas empty;
    chart.Draw(empty, 600, 400);
    EXPECT_TRUE(empty.polylines.empty());
    // A logarithmic axis cannot start at 0, so there is no curve even though the main plot has
    // one.
    chart.Follow({0, 100e3, true}, true, 200);
    RecordingCanvas unusable;
    chart.Draw(unusable, 600, 400);
    EXPECT_TRUE(unusable.polylines.empty());
    EXPECT_NE(std::find(unusable.texts.begin(), unusable.texts.end(), "周波数範囲が正しくありません"),
              unusable.texts.end());
    RecordingCanvas tiny;
    // Too small for any plot: the one fill is all that is drawn, with no frames or grid.
    chart.Draw(tiny, 30, 30);
    EXPECT_EQ(tiny.fills, 1);
    EXPECT_TRUE(tiny.lines.empty());
}

TEST_F(PhaseChartTest, CsvHoldsEverySampleWithEveryDigit)
{
    PhaseChart chart;
    // Four samples over three decades fall on 100 Hz, 1 kHz, 10 kHz and 100 kHz.
    chart.Follow({100, 100e3, true}, true, 4);
    std::istringstream csv(chart.Csv());
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "f_Hz,level_dB,phase_deg,delay_s");
    // A reference into the chart, valid for this comparison because Follow is not called again.
    const PhaseDelaySeries& s = chart.Series();
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(std::getline(csv, line));
        double values[4];
        char comma;
        std::istringstream row(line);
        row >> values[0] >> comma >> values[1] >> comma >> values[2] >> comma >> values[3];
        // Exact equality holds only if the text carries up to 17 significant digits; the stream
        // default of six would turn 999.99999999999977 into 1000.
        EXPECT_EQ(values[0], s.freq[i]);  // read back bit for bit
        EXPECT_EQ(values[1], s.level[i]);
        EXPECT_EQ(values[2], s.phase[i]);
        EXPECT_EQ(values[3], s.delay[i]);
    }
    // Nothing may follow the fourth row. A newline ending that row is fine, since getline then
    // finds no characters and fails.
    EXPECT_FALSE(std::getline(csv, line));
}

}  // namespace
}  // namespace zemplo
