#pragma once
// What the vector charts (the phase and delay chart, the design window's plot) share: the
// scale map from values to picture coordinates, the frequency axis and its grid, value axes,
// and the framed plot's grid, labels and frame. Plain arithmetic: a range a chart cannot use
// maps to no lines, never a fault.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "VectorCanvas.h"

namespace zemplo {

// One axis of a chart as a value, as PlotMapping is the main plot's: values from `lo` to `hi`
// onto picture coordinates from `origin` over `span` (negative: the axis runs upwards),
// evenly or logarithmically.
class ScaleMap {
public:
    ScaleMap() = default;
    ScaleMap(double lo, double hi, double origin, double span, bool logScale)
        : lo_(lo), hi_(hi), origin_(origin), span_(span), log_(logScale)
    {
    }

    // Where v lies between the bounds: 0 at lo, 1 at hi; and back.
    double Fraction(double v) const;
    double ValueAt(double fraction) const;

    double ToPixel(double v) const { return origin_ + Fraction(v) * span_; }
    double FromPixel(double p) const { return ValueAt((p - origin_) / span_); }

    double Lo() const { return lo_; }
    double Hi() const { return hi_; }
    bool LogScale() const { return log_; }

private:
    double lo_ = 0.0, hi_ = 1.0, origin_ = 0.0, span_ = 1.0;
    bool log_ = false;
};

// The frequency axis a chart shows.
struct ChartFrame {
    double freqMin = 0.0, freqMax = 0.0;
    bool logScale = true;
    bool operator==(const ChartFrame&) const = default;

    // The axis from `origin` over `span`; across a plot from its left edge to its right.
    ScaleMap Across(double origin, double span) const { return {freqMin, freqMax, origin, span, logScale}; }
    ScaleMap Across(const RectF& plot) const { return Across(plot.x, plot.width); }
};

// Finite bounds, min below max, and above 0 on a logarithmic axis; their span (ratio on a
// logarithmic axis) finite.
bool FrameUsable(const ChartFrame& frame);

// The frequency grid: decades and their multiples on a logarithmic axis (the decades
// labelled, on less than three decades the 2s and 5s too, on a narrow range every line), even
// steps on a linear one.
struct FrequencyLine {
    double f;
    bool major;
    std::string label;  // empty: not labelled
};
std::vector<FrequencyLine> FrequencyGrid(const ChartFrame& frame);

// A value axis: its bounds and the ticks on it, each with its label, in the order drawn.
struct ChartTick {
    double value;
    std::string label;
};
struct ChartAxis {
    double min = 0.0, max = 1.0;
    std::vector<ChartTick> ticks;
};

// 1, 2 or 5 times a power of ten: the step that splits `span` into at most `most` parts.
double RoundStep(double span, int most);

// Whole steps from at or below `lo` to at or above `hi`, each labelled (at most a grid's worth).
ChartAxis StepAxis(double lo, double hi, double step, std::string (*label)(double));

// Engineering notation with up to `digits` significant digits and a prefix letter from f to
// T ("0", "250u", "1.5k"); "-" for a value that is not a number.
std::string EngineeringText(double value, int digits = 4);

// A quantity with its unit: `digits` significant digits, a space, a prefix from f to T and
// the unit ("842.2 Hz", "1.167 kHz", "513.7 μs"); "-" for a value that is not a number.
std::string QuantityText(double value, std::string_view unit, int digits = 4);

// The points of a curve that a raster shows: in each device column the lowest and the
// highest, in the order drawn; a column of one or two points keeps them. Every point on a
// vector surface (no columns).
std::vector<PointF> ColumnExtremes(std::span<const PointF> points, const DeviceColumns& columns);

// A line on pixel centres, so that a one-unit line covers one pixel row or column.
inline constexpr double TickGap = 4.0;  // between a value label and its plot
double PixelCentre(double v);

// A plot inside a chart: its rectangle and the maps of its two axes.
struct FramedPlot {
    RectF area;
    ScaleMap x, y;
    PointF At(double xValue, double yValue) const { return {x.ToPixel(xValue), y.ToPixel(yValue)}; }
};

// The dotted grid: a vertical line at each line of the frequency grid, and a horizontal line
// at each tick of the value axis with its label left of the plot. Labels given in `taken`
// (boxes already drawn) are not drawn over: such a tick keeps its line and loses its label.
void DrawChartGrid(VectorCanvas& canvas, const FramedPlot& plot, const ChartFrame& frame, const ChartAxis& axis,
                   const std::vector<RectF>& taken = {});

// The frequency labels centred under their lines (on the lines' pixel centres when
// `onPixelCentres`) with their top at `top`, a label too close to the one before left out;
// returns the boxes drawn.
std::vector<RectF> DrawFrequencyLabels(VectorCanvas& canvas, const FramedPlot& plot, const ChartFrame& frame,
                                       double top, bool onPixelCentres);

// The black frame just outside the plot.
void DrawChartFrame(VectorCanvas& canvas, const RectF& plot);

}  // namespace zemplo
