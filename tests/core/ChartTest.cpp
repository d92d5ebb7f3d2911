// The charts' scale map and framed plot.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Chart.h"

namespace zemplo {
namespace {

TEST(ChartTest, AScaleMapPlacesValuesAndReadsThemBack)
{
    struct Row {
        const char* name;
        ScaleMap map;
        double value, pixel;
    };
    const Row rows[] = {
        // log10(1000 / 100) / log10(100e3 / 100) = 1/3 of 300 px from x = 50
        {"a decade into three", ScaleMap(100, 100e3, 50, 300, true), 1000, 150},
        {"the upper bound", ScaleMap(100, 100e3, 50, 300, true), 100e3, 350},
        {"linear, halfway", ScaleMap(0, 10e3, 10, 400, false), 5000, 210},
        // a value axis running upwards: 0 dB at the bottom (y = 220), +20 dB at the top (y = 20)
        {"upwards", ScaleMap(0, 20, 220, -200, false), 5, 170},
        // the design chart's level axis: its top value first, so that it runs downwards
        {"top first", ScaleMap(10, -50, 16, 120, false), -20, 76},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(row.map.ToPixel(row.value), row.pixel, 1e-9);
        EXPECT_NEAR(row.map.FromPixel(row.pixel), row.value, 1e-9 * std::abs(row.value) + 1e-12);
    }
    const ChartFrame frame{10, 1e4, true};
    EXPECT_NEAR(frame.Across(RectF{40, 0, 300, 100}).ToPixel(100), 140, 1e-9);
}

// Frames at the ends of the doubles: either unusable, or every grid line a pixel.
TEST(ChartTest, FramesAtTheEndsOfTheDoublesGiveNoLineOffThePicture)
{
    const double most = std::numeric_limits<double>::max();
    const double least = std::numeric_limits<double>::denorm_min();
    EXPECT_FALSE(FrameUsable({least, 1e6, true}));  // the ratio overflows
    EXPECT_FALSE(FrameUsable({-most, most, false}));  // the span overflows
    EXPECT_TRUE(FrameUsable({1e-150, 1e150, true}));

    struct Row {
        const char* name;
        ChartFrame frame;
    };
    const Row rows[] = {
        {"up to the largest double", {1e12, most, true}},  // 2e308 overflows: no line there
        {"from the smallest normal", {std::numeric_limits<double>::min(), 1.0, true}},
        {"linear, the widest", {-most / 2, most / 2, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<FrequencyLine> lines = FrequencyGrid(row.frame);
        EXPECT_FALSE(lines.empty());
        const ScaleMap map = row.frame.Across(RectF{40, 0, 300, 100});
        for (const FrequencyLine& line : lines) {
            EXPECT_TRUE(std::isfinite(line.f));
            const double x = map.ToPixel(line.f);
            EXPECT_TRUE(x >= 40 - 1e-6 && x <= 340 + 1e-6) << line.f << " at " << x;
        }
    }
}

TEST(ChartTest, QuantitiesHaveFourDigitsASpaceAPrefixAndTheUnit)
{
    struct Row {
        double value;
        const char* unit;
        const char* text;
    };
    const Row rows[] = {
        {842.2, "Hz", "842.2 Hz"},
        {1167.0, "Hz", "1.167 kHz"},
        {1000.0, "Hz", "1.000 kHz"},
        {513.7e-6, "s", "513.7 μs"},
        {-2.5e-3, "s", "-2.500 ms"},
        {0.0, "s", "0.000 s"},
        {9.9996, "Hz", "10.00 Hz"},   // rounded into a second integer digit
        {999.96e-3, "s", "1.000 s"},  // rounded into the next prefix
        {12.5e6, "Hz", "12.50 MHz"},
        {std::nan(""), "s", "-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(QuantityText(row.value, row.unit), row.text);
    }
}

class RecordingCanvas : public VectorCanvas {
public:
    void SetPen(Rgb, double, PenStyle, bool) override {}
    void Line(PointF a, PointF b) override { lines.push_back({a, b}); }
    void Polyline(std::span<const PointF>) override {}
    void FillRect(const RectF&, Rgb) override {}
    void FillPolygon(std::span<const PointF>, Rgb) override {}
    void Text(double x, double y, std::string_view text, TextAlign, Rgb) override
    {
        texts.push_back({x, y, std::string(text)});
    }
    double TextWidth(std::string_view text) override { return 6.0 * double(text.size()); }
    double TextHeight() override { return 12.0; }
    void Clip(const RectF&) override {}
    void Unclip() override {}

    struct Placed {
        double x, y;
        std::string text;
    };
    std::vector<std::pair<PointF, PointF>> lines;
    std::vector<Placed> texts;
};

TEST(ChartTest, TheGridAndFrameFallOnPixelCentres)
{
    // 100 Hz ... 10 kHz across x = 40 ... 240; 0 ... -40 dB down y = 10 ... 90.
    const RectF area{40, 10, 200, 80};
    const ChartFrame frame{100, 10e3, true};
    const FramedPlot plot{area, frame.Across(area), ScaleMap(0, -40, 10, 80, false)};
    const ChartAxis axis{-40, 0, {{0, "0"}, {-20, "-20"}, {-40, "-40"}}};
    RecordingCanvas canvas;
    DrawChartGrid(canvas, plot, frame, axis);
    DrawChartFrame(canvas, area);

    // 19 frequency lines: 100 ... 900, 1k ... 9k, 10k; then the three level lines, then the frame.
    ASSERT_EQ(canvas.lines.size(), 19u + 3u + 4u);
    EXPECT_EQ(canvas.lines[0].first.x, 40.5);    // 100 Hz at the left edge
    EXPECT_EQ(canvas.lines[9].first.x, 140.5);   // 1 kHz halfway
    EXPECT_EQ(canvas.lines[18].first.x, 240.5);  // 10 kHz at the right edge
    EXPECT_EQ(canvas.lines[19].first.y, 10.5);   // 0 dB
    EXPECT_EQ(canvas.lines[20].first.y, 50.5);   // -20 dB
    EXPECT_EQ(canvas.lines[21].first.y, 90.5);   // -40 dB
    // The frame one pixel outside the plot's first row and column.
    EXPECT_EQ(canvas.lines[22].first.x, 39.5);
    EXPECT_EQ(canvas.lines[22].first.y, 9.5);
    EXPECT_EQ(canvas.lines[23].second.y, 90.5);

    // Labels end TickGap left of the plot, centred on their line.
    ASSERT_EQ(canvas.texts.size(), 3u);
    EXPECT_EQ(canvas.texts[1].text, "-20");
    EXPECT_EQ(canvas.texts[1].x, 36.0);
    EXPECT_EQ(canvas.texts[1].y, 44.5);
}

// A curve keeps, in each device column, its lowest and highest point in the order drawn; a
// column of one or two points keeps them; a vector surface keeps every point.
TEST(ChartTest, ACurveKeepsTheExtremesOfEachDeviceColumn)
{
    const std::vector<PointF> curve = {{0.1, 5}, {0.4, 9}, {0.6, 1}, {0.9, 4},  // column 0: 9 then 1
                                       {1.2, 3}, {1.7, 3},                      // column 1: two points
                                       {2.5, 7},                                // column 2: one
                                       {3.0, 2}, {3.3, 2}, {3.6, 2}};           // column 3: flat
    struct Row {
        const char* name;
        DeviceColumns columns;
        std::vector<PointF> kept;
    };
    const Row rows[] = {
        {"one pixel per unit", {1.0, 0.0}, {{0.4, 9}, {0.6, 1}, {1.2, 3}, {1.7, 3}, {2.5, 7}, {3.0, 2}}},
        {"two pixels per unit", {2.0, 0.0},
         {{0.1, 5}, {0.4, 9}, {0.6, 1}, {0.9, 4}, {1.2, 3}, {1.7, 3}, {2.5, 7}, {3.0, 2}, {3.3, 2}, {3.6, 2}}},
        {"half a pixel to the right: 0.6 to 1.2 and 2.5 to 3.3 share columns", {1.0, 0.5},
         {{0.1, 5}, {0.4, 9}, {0.6, 1}, {0.9, 4}, {1.7, 3}, {2.5, 7}, {3.0, 2}, {3.6, 2}}},
        {"a vector surface", {}, curve},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<PointF> kept = ColumnExtremes(curve, row.columns);
        ASSERT_EQ(kept.size(), row.kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].x, row.kept[i].x) << i;
            EXPECT_EQ(kept[i].y, row.kept[i].y) << i;
        }
    }
}

}  // namespace
}  // namespace zemplo
