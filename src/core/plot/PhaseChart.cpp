/*
 * Samples phase and group delay over a frequency range and draws them as two stacked plots with a
 * common frequency axis, a cursor, a readout and CSV output. Follow comes first: it stores the
 * frame, the samples and both value axes, which the other methods only read. Draw then computes a
 * Layout from the picture size and the axis labels and returns it; hit testing and the cross-hair
 * methods take that same Layout, so it goes stale when the size or the axes change. The readout is
 * computed afresh at the cursor's frequency and uses the samples just to choose the multiple of
 * 360 degrees.
 */
#include "PhaseChart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ElementTable.h"
#include "Format.h"
#include "Notation.h"
#include "Phase.h"
#include "Response.h"

namespace zemplo {

namespace {

constexpr Rgb PhaseColor{0, 70, 200};
constexpr Rgb DelayColor{190, 40, 0};
constexpr Rgb CursorColor{90, 90, 90};
constexpr double Gap = 6.0;       // around the picture and between its parts

// The finite values, lowest and highest; nothing when there is none.
std::optional<std::pair<double, double>> FiniteBounds(std::span<const double> values)
{
    std::optional<std::pair<double, double>> bounds;
    for (const double v : values) {
        if (!std::isfinite(v))
            continue;
        if (!bounds)
            bounds = std::pair{v, v};
        bounds->first = std::min(bounds->first, v);
        bounds->second = std::max(bounds->second, v);
    }
    return bounds;
}

std::string DegreesText(double value) { return FormatSignificant(value, 6) + "°"; }

}  // namespace

// Returns empty columns for an unusable frame or fewer than two points, which also keeps points -
// 1 from being 0 in the division below. The samples are evenly spaced along the axis, not in
// hertz: three points from 10 to 1000 on a logarithmic axis fall at 10, 100 and 1000. ReadoutAt
// relies on this spacing to find a sample by its position.
PhaseDelaySeries SamplePhaseDelay(const ChartFrame& frame, int points)
{
    PhaseDelaySeries series;
    if (!FrameUsable(frame) || points < 2)
        return series;
    PrepareDerivedTables();
    const CascadeSampler cascade;
    const ScaleMap across = frame.Across(0.0, 1.0);
    for (std::vector<double>* column : {&series.freq, &series.level, &series.phase, &series.delay})
        column->resize(std::size_t(points));
    for (int i = 0; i < points; ++i) {
        // The ends exactly, whatever the rounding of the steps between.
        const double f = i == 0 ? frame.freqMin
                         : i == points - 1 ? frame.freqMax
                                           : across.ValueAt(double(i) / (points - 1));
        const CascadePoint point = cascade.At(f);
        series.freq[i] = f;
        series.level[i] = point.level;
        series.phase[i] = point.phaseDeg;
        series.delay[i] = point.delayS;
    }
    return series;
}

// Picks the smallest step from the list that splits the range into at most eight parts. With no
// finite value the range is -180 to 180, and 360 / 45 = 8 gives a step of 45.
ChartAxis PhaseAxis(std::span<const double> degrees)
{
    auto bounds = FiniteBounds(degrees).value_or(std::pair{-180.0, 180.0});
    // A flat curve has no span to divide, so it gets 45 degrees on either side; a constant 0
    // becomes -45 to 45 with a step of 15. The tolerance grows with the size of the value, so
    // rounding noise on a large phase still counts as flat.
    if (bounds.second - bounds.first < 1e-9 * std::max(1.0, std::abs(bounds.first))) {
        bounds.first -= 45.0;
        bounds.second += 45.0;
    }
    const double span = bounds.second - bounds.first;
    double step = 0.0;
    for (const double s : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 45.0, 90.0, 180.0}) {
        if (span / s <= 8.0) {
            step = s;
            break;
        }
    }
    // Reached when the span exceeds 8 * 180 = 1440 degrees. A span of 3600 is ten turns,
    // RoundStep(10, 8) is 2, and the step becomes 720.
    if (step == 0.0)  // beyond a turn per step: whole turns
        step = 360.0 * RoundStep(span / 360.0, 8);
    // Applies to the step of 1 alone: a span of 1.5 would get fewer than two parts, so RoundStep
    // makes the step 0.2.
    if (span / step < 2.0 && step < 1.0 + 1e-9)  // a narrow range: decimal steps
        step = RoundStep(span, 8);
    return StepAxis(bounds.first, bounds.second, step, DegreesText);
}

ChartAxis DelayAxis(std::span<const double> seconds)
{
    auto bounds = FiniteBounds(seconds).value_or(std::pair{0.0, 0.0});
    // Zero is kept on the axis whatever the sign of the delays. Delays from 0.2 ms to 3 ms give an
    // axis from 0 to 3 ms with a step of 0.5 ms.
    double lo = std::min(0.0, bounds.first), hi = std::max(0.0, bounds.second);
    if (!(hi - lo > 0.0))
        hi = lo + 1e-3;  // no delay at all: a millisecond of axis
    // A range too wide for a double's steps (a delay of 1e308) gets no finer axis than this.
    const double span = std::min(hi - lo, std::numeric_limits<double>::max() / 16);
    const double step = RoundStep(span, 8);
    return StepAxis(lo, hi, step, [](double v) { return EngineeringText(v); });
}

std::string ChartReadoutText(const ChartReadout& r)
{
    // The frequency right-aligned in the widest it takes ("999.9 kHz"), so that the columns
    // after it stay put as the cursor moves (the readout's font is monospaced).
    std::string frequency = QuantityText(r.f, "Hz");
    // Counts characters, not bytes: UTF-8 continuation bytes have 10 as their top bits and are
    // skipped, so "μ" counts once. "842.2 Hz" has eight characters and gets one space in front.
    const auto characters = std::count_if(frequency.begin(), frequency.end(), [](char c) { return (c & 0xC0) != 0x80; });
    if (characters < 9)
        frequency.insert(0, std::size_t(9 - characters), ' ');
    return frequency + "   " + FormatFixed(r.level, 8, 3) + " dB   " + FormatFixed(r.phase, 9, 2) + "°   " +
           QuantityText(r.delay, "s");
}

// The axes are rebuilt even without a curve. The empty series then gives the default ranges, -180
// to 180 degrees and 0 to 1 ms, so that the plots still have a grid.
void PhaseChart::Follow(const ChartFrame& frame, bool curve, int points)
{
    frame_ = frame;
    curve_ = curve;
    series_ = curve ? SamplePhaseDelay(frame, points) : PhaseDelaySeries{};
    phaseAxis_ = PhaseAxis(series_.phase);
    delayAxis_ = DelayAxis(series_.delay);
}

PhaseChart::Layout PhaseChart::LayoutFor(double width, double height, VectorCanvas& canvas) const
{
    const double textHeight = canvas.TextHeight();
    // The widest label of both axes sets the left edge, so that the two plots line up and one x
    // coordinate serves both.
    double labels = 0.0;
    for (const ChartAxis* axis : {&phaseAxis_, &delayAxis_})
        for (const ChartTick& tick : axis->ticks)
            labels = std::max(labels, canvas.TextWidth(tick.label));
    const double left = Gap + labels + TickGap;
    const double right = width - Gap - canvas.TextWidth("000k") / 2;  // room for the last label's half
    const double title = textHeight + 2.0;
    // Title, plot, title, plot, frequency labels.
    const double plots = height - 2 * Gap - 2 * title - Gap - (textHeight + TickGap);
    Layout layout;
    const double plotHeight = std::floor(plots / 2);
    // Too little room returns the layout unfilled; callers test drawable before they use the
    // rectangles.
    if (right - left < 20.0 || plotHeight < 20.0)
        return layout;
    layout.drawable = true;
    const double top = Gap + title;
    layout.phase = {std::round(left), std::round(top), std::round(right - left), plotHeight};
    layout.delay = {layout.phase.x, std::round(top + plotHeight + Gap + title), layout.phase.width, plotHeight};
    return layout;
}

double PhaseChart::XOf(const Layout& layout, double f) const
{
    return frame_.Across(layout.phase).ToPixel(f);
}

// The space between the plots, with the lower title in it, belongs to neither and gives no
// frequency.
std::optional<double> PhaseChart::FrequencyAt(const Layout& layout, double x, double y) const
{
    if (!layout.drawable || !FrameUsable(frame_))
        return std::nullopt;
    if (!layout.phase.Contains(x, y) && !layout.delay.Contains(x, y))
        return std::nullopt;
    return frame_.Across(layout.phase).FromPixel(x);
}

std::optional<ChartReadout> PhaseChart::ReadoutAt(double f) const
{
    if (!HasCurve() || !FrameUsable(frame_) || !std::isfinite(f))
        return std::nullopt;
    const PhaseDelay pd = CascadePhaseDelay(f);
    // The branch of the curve: the multiple of 360 degrees nearest the closest sample.
    const double position = std::clamp(frame_.Across(0.0, 1.0).Fraction(f), 0.0, 1.0);
    const auto nearest = std::size_t(std::lround(position * double(series_.freq.size() - 1)));
    double phase = pd.phaseDeg;
    const double shown = series_.phase[std::min(nearest, series_.phase.size() - 1)];
    if (std::isfinite(shown) && std::isfinite(phase))
        phase += 360.0 * std::round((shown - phase) / 360.0);
    return ChartReadout{f, TotalLevel(f), phase, pd.delayS};
}

// The x coordinate is given even when there is no readout, so a chart without a curve still shows
// the vertical line.
std::optional<PhaseChart::CrossHair> PhaseChart::CrossHairAt(const Layout& layout, double f) const
{
    if (!layout.drawable || !FrameUsable(frame_))
        return std::nullopt;
    return CrossHair{XOf(layout, f), ReadoutAt(f)};
}

FramedPlot PhaseChart::Framed(const RectF& plot, const ChartAxis& axis) const
{
    // The negative span makes the value axis run upwards from the bottom edge, with axis.min at
    // the bottom.
    return {plot, frame_.Across(plot), ScaleMap(axis.min, axis.max, plot.Bottom(), -plot.height, false)};
}

void PhaseChart::DrawCursor(VectorCanvas& canvas, const FramedPlot& framed, double cursorX,
                            std::optional<double> cursorValue) const
{
    const RectF& plot = framed.area;
    canvas.SetPen(CursorColor, 1.0, PenStyle::Solid, false);
    const double x = PixelCentre(cursorX);
    canvas.Line({x, plot.y}, {x, plot.Bottom()});
    if (cursorValue && std::isfinite(*cursorValue)) {
        const double y = PixelCentre(framed.y.ToPixel(*cursorValue));
        if (y >= plot.y && y <= plot.Bottom())
            canvas.Line({plot.x, y}, {plot.Right(), y});
    }
}

// The order matters: the grid lies under the curve, the cursor over it, and the frame comes last
// so that it covers the ends of the lines.
void PhaseChart::DrawPlot(VectorCanvas& canvas, const RectF& plot, const ChartAxis& axis, const char* title,
                          const std::vector<double>& values, Rgb color, std::optional<double> cursorValue,
                          std::optional<double> cursorX) const
{
    const double textHeight = canvas.TextHeight();
    canvas.Text(plot.x, plot.y - textHeight - 2.0, title, TextAlign::Left, Black);
    const FramedPlot framed = Framed(plot, axis);
    DrawChartGrid(canvas, framed, frame_, axis);

    if (!values.empty()) {
        canvas.Clip(plot);
        canvas.SetPen(color, 1.5, PenStyle::Solid, true);
        std::vector<PointF> run;
        const DeviceColumns columns = canvas.Columns();
        // A value that is not finite ends the run, leaving a gap instead of a line across it. For
        // 1, 2, NaN, 3 the first two points are joined, and the lone last one is dropped because a
        // line needs two points.
        const auto flush = [&] {
            if (run.size() > 1)
                canvas.Polyline(ColumnExtremes(run, columns));
            run.clear();
        };
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!std::isfinite(values[i])) {
                flush();
                continue;
            }
            // Far outside the plot a point is as good as at its edge (and keeps drawing finite).
            const double y = std::clamp(framed.y.ToPixel(values[i]), plot.y - plot.height, plot.Bottom() + plot.height);
            run.push_back({framed.x.ToPixel(series_.freq[i]), y});
        }
        flush();
        canvas.Unclip();
    }

    if (cursorX)
        DrawCursor(canvas, framed, *cursorX, cursorValue);
    DrawChartFrame(canvas, plot);
}

// An unusable frame still gets titles, value axes and frames, with a message in place of the
// frequency labels. The returned layout is the one to pass to FrequencyAt, DrawCrossHair and
// CrossHairBoxes.
PhaseChart::Layout PhaseChart::Draw(VectorCanvas& canvas, double width, double height,
                                    std::optional<double> cursor) const
{
    canvas.FillRect({0.0, 0.0, width, height}, White);
    const Layout layout = LayoutFor(width, height, canvas);
    if (!layout.drawable)
        return layout;
    const bool usable = FrameUsable(frame_);
    std::optional<ChartReadout> readout;
    std::optional<double> cursorX;
    if (const std::optional<CrossHair> crossHair = cursor ? CrossHairAt(layout, *cursor) : std::nullopt) {
        readout = crossHair->readout;
        cursorX = crossHair->x;
    }
    // A named const vector makes both arms of the conditionals below const lvalues of one type, so
    // the samples are passed by reference and not copied.
    static const std::vector<double> none;
    DrawPlot(canvas, layout.phase, phaseAxis_, "位相 [°]", HasCurve() ? series_.phase : none, PhaseColor,
             readout ? std::optional(readout->phase) : std::nullopt, cursorX);
    DrawPlot(canvas, layout.delay, delayAxis_, "群遅延 [s]", HasCurve() ? series_.delay : none, DelayColor,
             readout ? std::optional(readout->delay) : std::nullopt, cursorX);

    const double labelTop = layout.delay.Bottom() + TickGap;
    if (!usable) {
        canvas.Text(layout.delay.x + layout.delay.width / 2, labelTop, "周波数範囲が正しくありません",
                    TextAlign::Centre, Black);
        return layout;
    }
    DrawFrequencyLabels(canvas, {layout.delay, frame_.Across(layout.delay), {}}, frame_, labelTop, false);
    return layout;
}

// Repeats the last two steps of DrawPlot over a picture drawn without a cursor. The layout must be
// that picture's, with no Follow in between. Nothing is erased here, so the lines of an earlier
// position have to be gone before the call.
void PhaseChart::DrawCrossHair(VectorCanvas& canvas, const Layout& layout, double f) const
{
    const std::optional<CrossHair> crossHair = CrossHairAt(layout, f);
    if (!crossHair)
        return;
    const std::optional<ChartReadout>& readout = crossHair->readout;
    // Nothing else that Draw draws after them reaches into the plots.
    DrawCursor(canvas, Framed(layout.phase, phaseAxis_), crossHair->x,
               readout ? std::optional(readout->phase) : std::nullopt);
    DrawChartFrame(canvas, layout.phase);
    DrawCursor(canvas, Framed(layout.delay, delayAxis_), crossHair->x,
               readout ? std::optional(readout->delay) : std::nullopt);
    DrawChartFrame(canvas, layout.delay);
}

// The areas that the lines of DrawCrossHair touch, for the same layout and frequency. Each box
// reaches two units either side of its line and past its ends: a line at x = 100.5 gets 98.5 to
// 102.5. The test for the horizontal line has to stay the same as in DrawCursor, or a line could
// be drawn without its box.
std::vector<RectF> PhaseChart::CrossHairBoxes(const Layout& layout, double f) const
{
    std::vector<RectF> boxes;
    const std::optional<CrossHair> crossHair = CrossHairAt(layout, f);
    if (!crossHair || !std::isfinite(crossHair->x))
        return boxes;
    const std::optional<ChartReadout>& readout = crossHair->readout;
    const auto add = [&](const RectF& plot, const ChartAxis& axis, std::optional<double> value) {
        const double x = PixelCentre(crossHair->x);
        boxes.push_back({x - 2.0, plot.y - 2.0, 4.0, plot.height + 4.0});
        if (value && std::isfinite(*value)) {
            const double y = PixelCentre(Framed(plot, axis).y.ToPixel(*value));
            if (y >= plot.y && y <= plot.Bottom())
                boxes.push_back({plot.x - 2.0, y - 2.0, plot.width + 4.0, 4.0});
        }
    };
    add(layout.phase, phaseAxis_, readout ? std::optional(readout->phase) : std::nullopt);
    add(layout.delay, delayAxis_, readout ? std::optional(readout->delay) : std::nullopt);
    return boxes;
}

// Without samples the text is just the header line. Indexing all columns by the length of freq
// relies on SamplePhaseDelay giving the four the same size.
std::string PhaseChart::Csv() const
{
    std::string text = "f_Hz,level_dB,phase_deg,delay_s\n";
    for (std::size_t i = 0; i < series_.freq.size(); ++i)
        text += FormatRoundTrip(series_.freq[i]) + "," + FormatRoundTrip(series_.level[i]) + "," +
                FormatRoundTrip(series_.phase[i]) + "," + FormatRoundTrip(series_.delay[i]) + "\n";
    return text;
}

}  // namespace zemplo
