/*
 * Lays out and draws the parts that charts share: scales, grid lines, axis labels, number texts
 * and the frame. FrequencyGrid is the single source of frequency lines for both the grid and its
 * labels, so the two agree as long as they get the same frame and plot. DrawFrequencyLabels
 * returns the boxes it used, and DrawChartGrid takes such a list to leave out level labels that
 * would collide, so the frequency labels have to be drawn first for that to work. Separately,
 * ColumnExtremes thins a curve to what its pixel columns can show.
 */
#include "Chart.h"

#include <algorithm>
#include <cmath>

#include "Format.h"

namespace zemplo {

namespace {

constexpr int MostGridLines = 400;  // however wide a range: a grid, not a fill
constexpr double LabelSpacing = 4.0;  // at least this much between two frequency labels

bool Overlap(const RectF& a, const RectF& b)
{
    // The comparisons are strict, so boxes that merely share an edge do not overlap.
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

}  // namespace

double ScaleMap::Fraction(double v) const
{
    // On a logarithmic scale from 10 to 1000, the value 100 lies at fraction 0.5. Both limits must
    // be positive and differ, which FrameUsable checks for a frequency range.
    if (log_)
        return std::log(v / lo_) / std::log(hi_ / lo_);
    return (v - lo_) / (hi_ - lo_);
}

double ScaleMap::ValueAt(double fraction) const
{
    // The inverse of Fraction; a fraction outside 0..1 extrapolates beyond the limits.
    if (log_)
        return lo_ * std::pow(hi_ / lo_, fraction);
    return lo_ + (hi_ - lo_) * fraction;
}

bool FrameUsable(const ChartFrame& frame)
{
    // The negated comparison rejects an empty or reversed range.
    if (!std::isfinite(frame.freqMin) || !std::isfinite(frame.freqMax) || !(frame.freqMin < frame.freqMax))
        return false;
    // The map divides by the span (linear) or the ratio (logarithmic): it must be a number.
    if (frame.logScale)
        return frame.freqMin > 0.0 && std::isfinite(frame.freqMax / frame.freqMin);
    return std::isfinite(frame.freqMax - frame.freqMin);
}

double RoundStep(double span, int most)
{
    // Picks the smallest of 1, 2, 5 or 10 times a power of ten that needs no more than `most`
    // steps. A span of 900 in 8 steps gives rough 112.5 and decade 100, so the result is 200. The
    // span must be above 0 for its logarithm.
    const double rough = span / most;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (decade * m >= rough)
            return decade * m;
    return decade * 10.0;
}

ChartAxis StepAxis(double lo, double hi, double step, std::string (*label)(double))
{
    ChartAxis axis;
    // The limits move outwards to whole steps: -47 to 3 with step 10 becomes -50 to 10, with seven
    // ticks.
    axis.min = std::floor(lo / step) * step;
    axis.max = std::ceil(hi / step) * step;
    // Equal limits that already lie on a step would leave no height to divide by, so the axis gets
    // one step.
    if (axis.max <= axis.min)
        axis.max = axis.min + step;
    const auto count = std::llround((axis.max - axis.min) / step);
    for (long long i = 0; i <= count && i <= MostGridLines; ++i) {
        // Each value comes from its index, so rounding errors do not add up along the axis.
        double value = axis.min + double(i) * step;
        if (std::abs(value) < step * 1e-9)
            value = 0.0;  // no "-0" from the sum
        axis.ticks.push_back({value, label(value)});
    }
    return axis;
}

std::vector<FrequencyLine> FrequencyGrid(const ChartFrame& frame)
{
    std::vector<FrequencyLine> lines;
    if (!FrameUsable(frame))
        return lines;
    if (!frame.logScale) {
        const double step = RoundStep(frame.freqMax - frame.freqMin, 8);
        // Enough digits to tell neighbouring labels apart on a narrow range far from 0.
        const double largest = std::max(std::abs(frame.freqMin), std::abs(frame.freqMax));
        // From 1000000 to 1000080 the step is 10 and the quotient 100008, whose logarithm rounds
        // up to 6, giving 7 digits.
        const int digits = std::clamp(int(std::ceil(std::log10(largest / step))) + 1, 4, 15);
        double f = std::ceil(frame.freqMin / step) * step;
        for (int i = 0; f <= frame.freqMax && i <= MostGridLines; ++i) {
            lines.push_back({f, true, EngineeringText(std::abs(f) < step * 1e-9 ? 0.0 : f, digits)});
            const double next = std::ceil(frame.freqMin / step) * step + double(i + 1) * step;
            if (!(next > f))
                break;  // the step is below the resolution here
            f = next;
        }
        return lines;
    }
    const double decades = std::log10(frame.freqMax / frame.freqMin);
    const int first = int(std::floor(std::log10(frame.freqMin)));
    const int last = int(std::ceil(std::log10(frame.freqMax)));
    // Only decades where a range spans more lines than a grid can show.
    const bool multiples = decades <= MostGridLines / 9.0;
    // The first and last decade may reach outside the range; the test on f drops their outer
    // lines. Its small tolerance keeps a line at the very edge when pow is off in the last bits.
    for (int d = first; d <= last; ++d) {
        const double decade = std::pow(10.0, d);
        for (int m = 1; m <= (multiples ? 9 : 1); ++m) {
            const double f = m * decade;
            // (A multiple of the last decade may overflow: beyond any range.)
            if (!std::isfinite(f) || f < frame.freqMin * (1 - 1e-12) || f > frame.freqMax * (1 + 1e-12))
                continue;
            // Over 100 to 10000, two decades, the multiples 1, 2 and 5 get labels; from 200 to
            // 500, about 0.4 decades, every line does.
            const bool labelled = m == 1 || (decades < 3.0 && (m == 2 || m == 5)) || decades < 0.6;
            lines.push_back({f, m == 1, labelled ? EngineeringText(f) : std::string()});
        }
        if (lines.size() > std::size_t(MostGridLines))
            break;
    }
    return lines;
}

std::string EngineeringText(double value, int digitCount)
{
    if (!std::isfinite(value))
        return "-";
    if (value == 0.0)
        return "0";
    static constexpr const char* Prefixes[] = {"f", "p", "n", "u", "m", "", "k", "M", "G", "T"};
    // One group is three decades: 1500 falls in group 1 (k), and 0.02 in group -1 (m). Floor
    // rather than truncation keeps small values at a mantissa of 1 or more.
    int group = int(std::floor(std::log10(std::abs(value)) / 3.0));
    // Beyond the prefixes the mantissa grows or shrinks instead, and group + 5 stays a valid
    // index.
    group = std::clamp(group, -5, 4);
    double mantissa = value / std::pow(10.0, 3 * group);
    std::string digits = FormatSignificant(mantissa, digitCount);
    // Rounded up into the next group: 999.96 m is 1, not "1000m".
    const auto integerDigits = [](const std::string& text) {
        const std::size_t start = text.front() == '-' ? 1 : 0;
        const std::size_t end = std::min(text.find_first_of(".e"), text.size());
        return end - start;
    };
    if (group < 4 && integerDigits(digits) >= 4) {
        ++group;
        mantissa = value / std::pow(10.0, 3 * group);
        digits = FormatSignificant(mantissa, digitCount);
    }
    return digits + Prefixes[group + 5];
}

std::string QuantityText(double value, std::string_view unit, int digits)
{
    if (!std::isfinite(value))
        return "-";
    // Greek small mu (U+03BC): the Japanese fonts the program draws with have no micro sign.
    static constexpr const char* Prefixes[] = {"f", "p", "n", "μ", "m", "", "k", "M", "G", "T"};
    digits = std::clamp(digits, 1, 17);
    int group = value == 0.0 ? 0 : std::clamp(int(std::floor(std::log10(std::abs(value)) / 3.0)), -5, 4);
    const auto integerDigits = [](const std::string& text) {
        const std::size_t start = text.front() == '-' ? 1 : 0;
        return int(std::min(text.find('.'), text.size()) - start);
    };
    std::string text;
    // The second pass serves a carry into the next prefix. With 4 digits, 0.99996 starts as 999.96
    // m, rounds to 1000 and comes round again in group 0 as 1.000.
    for (int pass = 0; pass < 2; ++pass) {
        const double mantissa = value / std::pow(10.0, 3 * group);
        const double magnitude = std::abs(mantissa);
        // Below 1 the leading zero counts as the one whole digit, which also keeps a value of 0
        // away from log10.
        const int whole = magnitude < 1.0 ? 1 : int(std::floor(std::log10(magnitude))) + 1;
        text = FormatDecimals(mantissa, std::max(0, digits - whole));
        // Rounding carried into one more digit: 9.9996 is 10.00, not 10.000.
        if (integerDigits(text) > whole)
            text = FormatDecimals(mantissa, std::max(0, digits - whole - 1));
        // ... or into the next prefix: 999.96 m is 1.000, not 1000.
        if (integerDigits(text) < 4 || group == 4)
            break;
        ++group;
    }
    return text + " " + Prefixes[group + 5] + std::string(unit);
}

std::vector<PointF> ColumnExtremes(std::span<const PointF> points, const DeviceColumns& columns)
{
    // Without a positive scale there are no columns to group by, so every point is returned.
    if (!(columns.scale > 0.0))
        return {points.begin(), points.end()};
    std::vector<PointF> kept;
    for (std::size_t first = 0; first < points.size();) {
        const double column = columns.Of(points[first].x);
        // Starting the end one past first guarantees progress even if a column does not equal
        // itself, as with NaN.
        std::size_t end = first + 1, low = first, high = first;
        for (; end < points.size() && columns.Of(points[end].x) == column; ++end) {
            if (points[end].y < points[low].y)
                low = end;
            if (points[end].y > points[high].y)
                high = end;
        }
        if (end - first <= 2) {
            kept.insert(kept.end(), points.begin() + std::ptrdiff_t(first), points.begin() + std::ptrdiff_t(end));
        } else {
            // The extremes go out in their original order so that the curve still runs the same
            // way: heights 3, 9, 1, 5 leave 9, then 1. A flat column leaves one point.
            kept.push_back(points[std::min(low, high)]);
            if (low != high)
                kept.push_back(points[std::max(low, high)]);
        }
        first = end;
    }
    return kept;
}

// A line one pixel wide centred here covers a single pixel column or row instead of straddling
// two; 12.3 becomes 12.5.
double PixelCentre(double v) { return std::floor(v) + 0.5; }

void DrawChartGrid(VectorCanvas& canvas, const FramedPlot& plot, const ChartFrame& frame, const ChartAxis& axis,
                   const std::vector<RectF>& taken)
{
    const RectF& area = plot.area;
    const double textHeight = canvas.TextHeight();
    canvas.SetPen(GridGrey, 1.0, PenStyle::Dot, false);
    for (const FrequencyLine& line : FrequencyGrid(frame)) {
        const double x = PixelCentre(plot.x.ToPixel(line.f));
        canvas.Line({x, area.y}, {x, area.Bottom()});
    }
    for (const ChartTick& tick : axis.ticks) {
        const double y = PixelCentre(plot.y.ToPixel(tick.value));
        canvas.Line({area.x, y}, {area.Right(), y});
        const double width = canvas.TextWidth(tick.label);
        const RectF box{area.x - TickGap - width, y - textHeight / 2, width, textHeight};
        // A level label that would collide is left out, but its grid line has been drawn already.
        if (std::none_of(taken.begin(), taken.end(), [&](const RectF& other) { return Overlap(box, other); }))
            canvas.Text(area.x - TickGap, y - textHeight / 2, tick.label, TextAlign::Right, Black);
    }
}

std::vector<RectF> DrawFrequencyLabels(VectorCanvas& canvas, const FramedPlot& plot, const ChartFrame& frame,
                                       double top, bool onPixelCentres)
{
    std::vector<RectF> boxes;
    const double textHeight = canvas.TextHeight();
    // Far left of any label, so the first one passes the spacing test.
    double lastRight = -1e300;
    for (const FrequencyLine& line : FrequencyGrid(frame)) {
        if (line.label.empty())
            continue;
        const double x = onPixelCentres ? PixelCentre(plot.x.ToPixel(line.f)) : plot.x.ToPixel(line.f);
        const double half = canvas.TextWidth(line.label) / 2;
        // Lines come in rising frequency, so comparing with the last label drawn is enough: after
        // one ending at 100, the next must start beyond 104.
        if (x - half <= lastRight + LabelSpacing)
            continue;  // labels never overlap
        canvas.Text(x, top, line.label, TextAlign::Centre, Black);
        boxes.push_back({x - half, top, 2 * half, textHeight});
        lastRight = x + half;
    }
    return boxes;
}

void DrawChartFrame(VectorCanvas& canvas, const RectF& plot)
{
    canvas.SetPen(Black, 1.0, PenStyle::Solid, false);
    // The frame lies just outside the area: for x from 50 to 350 its sides are at 49.5 and 350.5,
    // leaving pixels 50 to 349 to the curve.
    const double left = PixelCentre(plot.x) - 1.0, top = PixelCentre(plot.y) - 1.0;
    const double right = PixelCentre(plot.Right()), bottom = PixelCentre(plot.Bottom());
    canvas.Line({left, top}, {right, top});
    canvas.Line({right, top}, {right, bottom});
    canvas.Line({right, bottom}, {left, bottom});
    canvas.Line({left, bottom}, {left, top});
}

}  // namespace zemplo
