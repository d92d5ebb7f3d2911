/*
 * Samples the step and impulse responses of the cascade in ElementTable and draws them over one
 * time axis, the step on the left scale and the impulse on the right. Follow computes the
 * response, samples, measures and axes that the const methods read, and must run again after the
 * table changes, since drawing does not look at it. LayoutFor derives the plot rectangle from the
 * label widths; drawing, TimeAt and the cross-hair convert between values and pixels through
 * Framed on that rectangle, so a Layout goes stale with the next Follow or resize.
 */
#include "StepChart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Canvas.h"
#include "ElementTable.h"
#include "Format.h"

namespace zemplo {

namespace {

constexpr Rgb StepColor{0, 110, 40};
constexpr Rgb ImpulseColor{150, 60, 170};
constexpr Rgb CursorColor{90, 90, 90};
constexpr double Gap = 6.0;  // around the picture and between its parts

// The values' range with 0 in it; a flat one widened so that the axis has steps.
std::pair<double, double> RangeWithZero(const std::vector<double>& values)
{
    double lo = 0.0, hi = 0.0;
    for (const double v : values) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    // With no samples, or only zeros, lo and hi are both 0 and the range becomes 0 to 1.
    if (!(hi - lo > 0.0))
        hi = lo + 1.0;
    return {lo, hi};
}

ChartAxis ValueAxis(const std::vector<double>& values, std::string (*label)(double))
{
    const auto [lo, hi] = RangeWithZero(values);
    // The difference of two finite values can overflow: -1e308 to 1e308 gives infinity. The cap
    // keeps the span passed to RoundStep finite.
    const double span = std::min(hi - lo, std::numeric_limits<double>::max() / 16);
    return StepAxis(lo, hi, RoundStep(span, 6), label);
}

// Values under 1e-12 in size are written as 0, so a tick at zero that rounding left at 1e-17 is
// not labelled with that residue.
std::string PlainText(double v) { return FormatSignificant(std::abs(v) < 1e-12 ? 0.0 : v, 6); }
std::string EngineeringLabel(double v) { return EngineeringText(v); }

}  // namespace

ChartAxis TimeAxis(double lo, double hi, std::string& unit)
{
    // An empty, reversed, NaN or infinite range falls back to 0 to 1 ms, so the logarithm below
    // gets a usable length.
    if (!(hi > lo) || !std::isfinite(hi - lo))
        lo = 0.0, hi = 1e-3;
    // The ticks start with empty labels because the unit depends on the finished axis's ends; the
    // loop below fills them in.
    ChartAxis axis = StepAxis(lo, hi, RoundStep(hi - lo, 8), [](double) { return std::string(); });
    // One unit for the whole axis, from the largest time it shows: the labels stay short.
    static constexpr const char* Units[] = {"ps", "ns", "μs", "ms", "s"};
    const double largest = std::max(std::abs(axis.min), std::abs(axis.max));
    // A largest time of 0.002 s has log10 of about -2.7, a third of that floors to -1, and so the
    // scale is 1e-3 and the unit "ms"; a tick at 0.0005 then reads 0.5. The clamp keeps the index
    // within Units: 5000 s stays in seconds, and times below 1 ps stay in ps.
    const int group = std::clamp(int(std::floor(std::log10(largest) / 3.0)), -4, 0);
    const double scale = std::pow(10.0, 3 * group);
    unit = Units[group + 4];
    for (ChartTick& tick : axis.ticks)
        tick.label = PlainText(tick.value / scale);
    return axis;
}

std::string StepReadoutText(const StepReadout& r)
{
    return "t = " + QuantityText(r.t, "s") + "   ステップ " + FormatSignificant(r.step, 5) + "   インパルス " +
           QuantityText(r.impulse, "/s");
}

std::vector<std::string> StepMeasureLines(const StepMeasures& m)
{
    // A measure that has no value is shown as "-", so the three lines are there for every
    // response.
    const auto time = [](const std::optional<double>& t) { return t ? QuantityText(*t, "s") : std::string("-"); };
    return {"オーバーシュート " + (m.overshootPercent ? FormatDecimals(*m.overshootPercent, 2) + " %" : std::string("-")),
            "立ち上がり " + time(m.rise), "整定 " + time(m.settling) + (m.settled ? "" : "（未整定）")};
}

std::string StepMeasureDefinitions()
{
    return "最終値 F（直流利得）に対して:\n"
           "オーバーシュート: ステップ応答の最大値が F を超えた量の |F| に対する割合（%）\n"
           "立ち上がり時間: 応答が |F| の 10 % に達してから 90 % に達するまでの時間\n"
           "整定時間: 応答が F ± 2 % |F| の帯を最後に出る時刻（F が 0 のときは最大値の 2 %）\n"
           "インパルス応答は右の目盛（1/s）";
}

void StepChart::Follow(bool curve)
{
    // Everything from the previous cascade is cleared first, so that each way out below leaves
    // either a complete curve or none. Without `curve`, problem_ stays empty too and Draw shows a
    // bare frame.
    response_.reset();
    problem_.clear();
    samples_ = {};
    measures_ = {};
    span_ = 1e-3;
    if (curve) {
        const std::vector<CascadeElement> cascade = TableElements(ElementTable);
        if (TimeResponseProblem(cascade)) {
            problem_ = "この回路には時間応答がありません";
        } else {
            CascadeTimeResponse response(cascade);
            const double span = response.DefaultSpan();
            // These are checked before sampling because a non-finite or non-positive span gives no
            // usable time grid.
            bool finite = std::isfinite(response.Final()) && std::isfinite(response.Direct()) &&
                          std::isfinite(span) && span > 0.0;
            if (finite) {
                samples_ = response.Sample(span, StepChartPoints);
                measures_ = response.Measure(span, StepChartPoints);
                finite = measures_.finite;
                // The scan stops at the first non-finite sample; one is enough to refuse the whole
                // curve.
                for (std::size_t k = 0; finite && k < samples_.t.size(); ++k)
                    finite = std::isfinite(samples_.step[k]) && std::isfinite(samples_.impulse[k]);
            }
            if (finite) {
                // response_ is set only after every check, so HasCurve() implies finite samples
                // and matching measures. It is kept so that ReadoutAt can evaluate times between
                // the samples.
                response_.emplace(std::move(response));
                span_ = span;
            } else {
                // The samples may be partly filled here. Emptying them keeps infinities out of the
                // axes and leaves Csv with its header alone.
                samples_ = {};
                measures_ = {};
                problem_ = "時間応答が大きすぎて描けません";
            }
        }
    }
    // The axes are rebuilt even without a curve: time then runs over 1 ms and both value ranges
    // are 0 to 1, which gives the empty frame its grid.
    timeAxis_ = TimeAxis(0.0, span_, timeUnit_);
    stepAxis_ = ValueAxis(samples_.step, PlainText);
    impulseAxis_ = ValueAxis(samples_.impulse, EngineeringLabel);
}

StepChart::Layout StepChart::LayoutFor(double width, double height, VectorCanvas& canvas) const
{
    const double textHeight = canvas.TextHeight();
    // The margins follow the widest label on each side, so the plot's position changes with the
    // axes as well as with the picture's size.
    double leftLabels = 0.0, rightLabels = 0.0;
    for (const ChartTick& tick : stepAxis_.ticks)
        leftLabels = std::max(leftLabels, canvas.TextWidth(tick.label));
    for (const ChartTick& tick : impulseAxis_.ticks)
        rightLabels = std::max(rightLabels, canvas.TextWidth(tick.label));
    const double left = Gap + leftLabels + TickGap;
    const double right = width - Gap - rightLabels - TickGap;
    const double top = Gap + textHeight + 2.0;  // the title
    const double bottom = height - Gap - (textHeight + TickGap);  // the time labels
    Layout layout;
    // With less than 20 pixels either way the default Layout goes back, its drawable false; Draw,
    // TimeAt and the cross-hair methods all test that flag.
    if (right - left < 20.0 || bottom - top < 20.0)
        return layout;
    layout.drawable = true;
    layout.plot = {std::round(left), std::round(top), std::round(right - left), std::floor(bottom - top)};
    return layout;
}

FramedPlot StepChart::Framed(const RectF& plot, const ChartAxis& axis) const
{
    // The value scale starts at the bottom edge with a negative length, because pixel y grows
    // downwards. With the plot's top at 20 and its height 100, an axis from 0 to 1 puts 0 at y =
    // 120 and 0.25 at y = 95.
    return {plot, ScaleMap(timeAxis_.min, timeAxis_.max, plot.x, plot.width, false),
            ScaleMap(axis.min, axis.max, plot.Bottom(), -plot.height, false)};
}

std::optional<double> StepChart::TimeAt(const Layout& layout, double x, double y) const
{
    if (!layout.drawable || !HasCurve() || !layout.plot.Contains(x, y))
        return std::nullopt;
    // The time is held within 0 and span_, even where the axis ends lie outside the sampled span.
    return std::clamp(Framed(layout.plot, stepAxis_).x.FromPixel(x), 0.0, span_);
}

std::optional<StepReadout> StepChart::ReadoutAt(double t) const
{
    // Written as !(t >= 0.0) so that NaN is refused along with negative times. There is no upper
    // limit: a t beyond span_ is still computed.
    if (!response_ || !(t >= 0.0) || !std::isfinite(t))
        return std::nullopt;
    // At t = 0 the sampling below would have a span of no length, so the first stored sample
    // answers instead.
    if (t == 0.0)
        return StepReadout{0.0, samples_.step.front(), samples_.impulse.front()};
    // Two samples over 0 to t are the start and t itself, hence index 1.
    const TimeSamples at = response_->Sample(t, 2);
    return StepReadout{t, at.step[1], at.impulse[1]};
}

std::optional<StepChart::CrossHair> StepChart::CrossHairAt(const Layout& layout, double t) const
{
    if (!layout.drawable || !HasCurve())
        return std::nullopt;
    // A negative t still gets an x but an empty readout, and the cross-hair then has no horizontal
    // line.
    return CrossHair{Framed(layout.plot, stepAxis_).x.ToPixel(t), ReadoutAt(t)};
}

void StepChart::DrawCursor(VectorCanvas& canvas, const Layout& layout, const CrossHair& crossHair) const
{
    const FramedPlot framed = Framed(layout.plot, stepAxis_);
    const RectF& plot = layout.plot;
    canvas.SetPen(CursorColor, 1.0, PenStyle::Solid, false);
    const double x = PixelCentre(crossHair.x);
    canvas.Line({x, plot.y}, {x, plot.Bottom()});
    if (crossHair.readout) {
        const double y = PixelCentre(framed.y.ToPixel(crossHair.readout->step));
        // A step value off the plot gets no horizontal line; DrawCursor runs unclipped, so the
        // line would otherwise land on the title or the time labels.
        if (y >= plot.y && y <= plot.Bottom())
            canvas.Line({plot.x, y}, {plot.Right(), y});
    }
}

void StepChart::DrawCurve(VectorCanvas& canvas, const FramedPlot& framed, const std::vector<double>& values,
                          Rgb color) const
{
    const RectF& plot = framed.area;
    std::vector<PointF> points;
    points.reserve(values.size());
    // Each y is kept within one plot height of the plot, so extreme values do not reach the canvas
    // as huge coordinates. With the top at 20 and height 100 that is -80 to 220; the part outside
    // the plot is cut by the clip Draw sets.
    for (std::size_t i = 0; i < values.size(); ++i)
        points.push_back({framed.x.ToPixel(samples_.t[i]),
                          std::clamp(framed.y.ToPixel(values[i]), plot.y - plot.height, plot.Bottom() + plot.height)});
    canvas.SetPen(color, 1.5, PenStyle::Solid, true);
    if (points.size() > 1)
        canvas.Polyline(ColumnExtremes(points, canvas.Columns()));
}

StepChart::Layout StepChart::Draw(VectorCanvas& canvas, double width, double height,
                                  std::optional<double> cursor) const
{
    canvas.FillRect({0.0, 0.0, width, height}, White);
    const Layout layout = LayoutFor(width, height, canvas);
    if (!layout.drawable)
        return layout;
    const RectF& plot = layout.plot;
    const double textHeight = canvas.TextHeight();
    canvas.Text(plot.x, plot.y - textHeight - 2.0, "ステップ応答", TextAlign::Left, StepColor);
    canvas.Text(plot.Right(), plot.y - textHeight - 2.0, "インパルス応答 [1/s]", TextAlign::Right, ImpulseColor);

    // The time grid and its labels (the value grid is the step's, labelled at the left).
    const FramedPlot framed = Framed(plot, stepAxis_);
    DrawChartGrid(canvas, framed, ChartFrame{}, stepAxis_);
    canvas.SetPen(GridGrey, 1.0, PenStyle::Dot, false);
    // The unit at the right end; a tick label that would run into it is left out.
    const std::string unit = "[" + timeUnit_ + "]";
    const double unitLeft = plot.Right() - canvas.TextWidth(unit);
    for (const ChartTick& tick : timeAxis_.ticks) {
        const double x = PixelCentre(framed.x.ToPixel(tick.value));
        canvas.Line({x, plot.y}, {x, plot.Bottom()});
        // With the unit starting at 376, a label 20 wide centred on 370 would need room up to 384
        // and is dropped; its grid line stays.
        if (x + canvas.TextWidth(tick.label) / 2.0 + 4.0 <= unitLeft)
            canvas.Text(x, plot.Bottom() + TickGap, tick.label, TextAlign::Centre, Black);
    }
    canvas.Text(plot.Right(), plot.Bottom() + TickGap, unit, TextAlign::Right, Black);
    const FramedPlot impulse = Framed(plot, impulseAxis_);
    for (const ChartTick& tick : impulseAxis_.ticks) {
        const double y = PixelCentre(impulse.y.ToPixel(tick.value));
        canvas.Text(plot.Right() + TickGap, y - textHeight / 2, tick.label, TextAlign::Left, ImpulseColor);
    }

    if (HasCurve()) {
        canvas.Clip(plot);
        // The impulse goes first so that the step curve lies on top where they cross.
        DrawCurve(canvas, impulse, samples_.impulse, ImpulseColor);
        DrawCurve(canvas, framed, samples_.step, StepColor);
        // The measures in the top right corner, on white so that the curves leave them legible.
        const std::vector<std::string> lines = StepMeasureLines(measures_);
        double widest = 0.0;
        for (const std::string& line : lines)
            widest = std::max(widest, canvas.TextWidth(line));
        const double boxWidth = widest + 2 * TickGap, boxHeight = double(lines.size()) * textHeight + TickGap;
        canvas.FillRect({plot.Right() - boxWidth, plot.y, boxWidth, boxHeight}, White);
        for (std::size_t i = 0; i < lines.size(); ++i)
            canvas.Text(plot.Right() - TickGap, plot.y + TickGap / 2 + double(i) * textHeight, lines[i],
                        TextAlign::Right, Black);
        canvas.Unclip();
        // The cursor comes after the curves and the measures box, so DrawCrossHair can add it to a
        // finished picture with the same result.
        if (const std::optional<CrossHair> crossHair = cursor ? CrossHairAt(layout, *cursor) : std::nullopt)
            DrawCursor(canvas, layout, *crossHair);
    } else if (!problem_.empty()) {
        canvas.Text(plot.x + plot.width / 2, plot.y + plot.height / 2 - textHeight / 2, problem_, TextAlign::Centre,
                    Black);
    }
    DrawChartFrame(canvas, plot);
    return layout;
}

void StepChart::DrawCrossHair(VectorCanvas& canvas, const Layout& layout, double t) const
{
    if (const std::optional<CrossHair> crossHair = CrossHairAt(layout, t)) {
        // Nothing else that Draw draws after it reaches into the plot.
        DrawCursor(canvas, layout, *crossHair);
        // The frame is drawn again because the cross-hair's ends touch it, and in Draw the frame
        // comes last.
        DrawChartFrame(canvas, layout.plot);
    }
}

std::vector<RectF> StepChart::CrossHairBoxes(const Layout& layout, double t) const
{
    std::vector<RectF> boxes;
    const std::optional<CrossHair> crossHair = CrossHairAt(layout, t);
    if (!crossHair || !std::isfinite(crossHair->x))
        return boxes;
    const RectF& plot = layout.plot;
    const double x = PixelCentre(crossHair->x);
    // Four pixels centred on the line: x = 100.5 gives 98.5 to 102.5. The box also reaches 2
    // pixels past the plot at both ends.
    boxes.push_back({x - 2.0, plot.y - 2.0, 4.0, plot.height + 4.0});
    if (crossHair->readout) {
        const double y = PixelCentre(Framed(plot, stepAxis_).y.ToPixel(crossHair->readout->step));
        // This must stay the same test as in DrawCursor, or the boxes would no longer match the
        // lines drawn.
        if (y >= plot.y && y <= plot.Bottom())
            boxes.push_back({plot.x - 2.0, y - 2.0, plot.width + 4.0, 4.0});
    }
    return boxes;
}

std::string StepChart::Csv() const
{
    std::string text = "t_s,step,impulse_per_s\n";
    for (std::size_t k = 0; k < samples_.t.size(); ++k)
        text += FormatRoundTrip(samples_.t[k]) + "," + FormatRoundTrip(samples_.step[k]) + "," +
                FormatRoundTrip(samples_.impulse[k]) + "\n";
    return text;
}

}  // namespace zemplo
