#include "PhaseChart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ElementTable.h"
#include "Format.h"
#include "Notation.h"
#include "Phase.h"
#include "PlotTexts.h"
#include "Response.h"

namespace zemplo {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr Rgb PhaseColor{0, 70, 200};
constexpr Rgb DelayColor{190, 40, 0};
constexpr Rgb CursorColor{90, 90, 90};
constexpr double Gap = 6.0;       // around the picture and between its parts
constexpr double TickGap = 4.0;   // between a label and its plot
constexpr int MostGridLines = 400;  // however wide a range: a grid, not a fill

// 1, 2 or 5 times a power of ten: the step that splits `span` into at most `most` parts.
double RoundStep(double span, int most)
{
    const double rough = span / most;
    const double decade = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (decade * m >= rough)
            return decade * m;
    return decade * 10.0;
}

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

// Whole steps from below `lo` to above `hi`, each labelled.
template <class Label>
ChartAxis StepAxis(double lo, double hi, double step, Label label)
{
    ChartAxis axis;
    axis.min = std::floor(lo / step) * step;
    axis.max = std::ceil(hi / step) * step;
    if (axis.max <= axis.min)
        axis.max = axis.min + step;
    const auto count = std::llround((axis.max - axis.min) / step);
    for (long long i = 0; i <= count && i <= MostGridLines; ++i) {
        double value = axis.min + double(i) * step;
        if (std::abs(value) < step * 1e-9)
            value = 0.0;  // no "-0" from the sum
        axis.ticks.push_back({value, label(value)});
    }
    return axis;
}

std::string DegreesText(double value) { return FormatSignificant(value, 6) + "°"; }

}  // namespace

bool FrameUsable(const ChartFrame& frame)
{
    if (!std::isfinite(frame.freqMin) || !std::isfinite(frame.freqMax) || !(frame.freqMin < frame.freqMax))
        return false;
    return !frame.logScale || frame.freqMin > 0.0;
}

double FramePosition(const ChartFrame& frame, double f)
{
    if (frame.logScale)
        return std::log(f / frame.freqMin) / std::log(frame.freqMax / frame.freqMin);
    return (f - frame.freqMin) / (frame.freqMax - frame.freqMin);
}

double FrameFrequency(const ChartFrame& frame, double position)
{
    if (frame.logScale)
        return frame.freqMin * std::pow(frame.freqMax / frame.freqMin, position);
    return frame.freqMin + (frame.freqMax - frame.freqMin) * position;
}

PhaseDelaySeries SamplePhaseDelay(const ChartFrame& frame, int points)
{
    PhaseDelaySeries series;
    if (!FrameUsable(frame) || points < 2)
        return series;
    PrepareDerivedTables();
    for (int i = 0; i < points; ++i) {
        // The ends exactly, whatever the rounding of the steps between.
        const double f = i == 0 ? frame.freqMin
                         : i == points - 1 ? frame.freqMax
                                           : FrameFrequency(frame, double(i) / (points - 1));
        const PhaseDelay pd = CascadePhaseDelay(f);
        series.freq.push_back(f);
        series.level.push_back(TotalLevel(f));
        series.phase.push_back(pd.phaseDeg);
        series.delay.push_back(pd.delayS);
    }
    UnwrapPhase(series.phase);
    return series;
}

ChartAxis PhaseAxis(std::span<const double> degrees)
{
    auto bounds = FiniteBounds(degrees).value_or(std::pair{-180.0, 180.0});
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
    if (step == 0.0)  // beyond a turn per step: whole turns
        step = 360.0 * RoundStep(span / 360.0, 8);
    if (span / step < 2.0 && step < 1.0 + 1e-9)  // a narrow range: decimal steps
        step = RoundStep(span, 8);
    return StepAxis(bounds.first, bounds.second, step, DegreesText);
}

ChartAxis DelayAxis(std::span<const double> seconds)
{
    auto bounds = FiniteBounds(seconds).value_or(std::pair{0.0, 0.0});
    double lo = std::min(0.0, bounds.first), hi = std::max(0.0, bounds.second);
    if (!(hi - lo > 0.0))
        hi = lo + 1e-3;  // no delay at all: a millisecond of axis
    // A range too wide for a double's steps (a delay of 1e308) gets no finer axis than this.
    const double span = std::min(hi - lo, std::numeric_limits<double>::max() / 16);
    const double step = RoundStep(span, 8);
    return StepAxis(lo, hi, step, [](double v) { return EngineeringText(v); });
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
    for (int d = first; d <= last; ++d) {
        const double decade = std::pow(10.0, d);
        for (int m = 1; m <= (multiples ? 9 : 1); ++m) {
            const double f = m * decade;
            if (f < frame.freqMin * (1 - 1e-12) || f > frame.freqMax * (1 + 1e-12))
                continue;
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
    int group = int(std::floor(std::log10(std::abs(value)) / 3.0));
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

std::string ChartReadoutText(const ChartReadout& r)
{
    return ReadoutText(r.f, r.level) + "   " + FormatFixed(r.phase, 9, 2) + "°   " + EngineeringText(r.delay) + "s";
}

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
    return layout.phase.x + FramePosition(frame_, f) * layout.phase.width;
}

std::optional<double> PhaseChart::FrequencyAt(const Layout& layout, double x, double y) const
{
    if (!layout.drawable || !FrameUsable(frame_))
        return std::nullopt;
    if (!layout.phase.Contains(x, y) && !layout.delay.Contains(x, y))
        return std::nullopt;
    return FrameFrequency(frame_, (x - layout.phase.x) / layout.phase.width);
}

std::optional<ChartReadout> PhaseChart::ReadoutAt(double f) const
{
    if (!HasCurve() || !FrameUsable(frame_) || !std::isfinite(f))
        return std::nullopt;
    const PhaseDelay pd = CascadePhaseDelay(f);
    // The branch of the curve: the multiple of 360 degrees nearest the closest sample.
    const double position = std::clamp(FramePosition(frame_, f), 0.0, 1.0);
    const auto nearest = std::size_t(std::lround(position * double(series_.freq.size() - 1)));
    double phase = pd.phaseDeg;
    const double shown = series_.phase[std::min(nearest, series_.phase.size() - 1)];
    if (std::isfinite(shown) && std::isfinite(phase))
        phase += 360.0 * std::round((shown - phase) / 360.0);
    return ChartReadout{f, TotalLevel(f), phase, pd.delayS};
}

void PhaseChart::DrawPlot(VectorCanvas& canvas, const RectF& plot, const ChartAxis& axis, const char* title,
                          const std::vector<double>& values, Rgb color, std::optional<double> cursorValue,
                          std::optional<double> cursorX) const
{
    const double textHeight = canvas.TextHeight();
    canvas.Text(plot.x, plot.y - textHeight - 2.0, title, TextAlign::Left, Black);
    const auto yOf = [&](double v) { return plot.Bottom() - (v - axis.min) / (axis.max - axis.min) * plot.height; };
    // Lines on pixel centres, so that a one-unit line covers one pixel row or column.
    const auto centre = [](double v) { return std::floor(v) + 0.5; };

    canvas.SetPen(GridGrey, 1.0, PenStyle::Dot, false);
    for (const FrequencyLine& line : FrequencyGrid(frame_)) {
        const double x = centre(XOf({plot, plot, true}, line.f));
        canvas.Line({x, plot.y}, {x, plot.Bottom()});
    }
    for (const ChartTick& tick : axis.ticks) {
        const double y = centre(yOf(tick.value));
        canvas.Line({plot.x, y}, {plot.Right(), y});
        canvas.Text(plot.x - TickGap, y - textHeight / 2, tick.label, TextAlign::Right, Black);
    }

    if (!values.empty()) {
        canvas.Clip(plot);
        canvas.SetPen(color, 1.5, PenStyle::Solid, true);
        std::vector<PointF> run;
        const auto flush = [&] {
            if (run.size() > 1)
                canvas.Polyline(run);
            run.clear();
        };
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!std::isfinite(values[i])) {
                flush();
                continue;
            }
            const double x = plot.x + FramePosition(frame_, series_.freq[i]) * plot.width;
            // Far outside the plot a point is as good as at its edge (and keeps drawing finite).
            const double y = std::clamp(yOf(values[i]), plot.y - plot.height, plot.Bottom() + plot.height);
            run.push_back({x, y});
        }
        flush();
        canvas.Unclip();
    }

    if (cursorX) {
        canvas.SetPen(CursorColor, 1.0, PenStyle::Solid, false);
        const double x = centre(*cursorX);
        canvas.Line({x, plot.y}, {x, plot.Bottom()});
        if (cursorValue && std::isfinite(*cursorValue)) {
            const double y = centre(yOf(*cursorValue));
            if (y >= plot.y && y <= plot.Bottom())
                canvas.Line({plot.x, y}, {plot.Right(), y});
        }
    }

    canvas.SetPen(Black, 1.0, PenStyle::Solid, false);
    const double left = centre(plot.x) - 1.0, top = centre(plot.y) - 1.0;
    const double right = centre(plot.Right()), bottom = centre(plot.Bottom());
    canvas.Line({left, top}, {right, top});
    canvas.Line({right, top}, {right, bottom});
    canvas.Line({right, bottom}, {left, bottom});
    canvas.Line({left, bottom}, {left, top});
}

void PhaseChart::Draw(VectorCanvas& canvas, double width, double height, std::optional<double> cursor) const
{
    canvas.FillRect({0.0, 0.0, width, height}, White);
    const Layout layout = LayoutFor(width, height, canvas);
    if (!layout.drawable)
        return;
    const bool usable = FrameUsable(frame_);
    std::optional<ChartReadout> readout;
    std::optional<double> cursorX;
    if (cursor && usable) {
        readout = ReadoutAt(*cursor);
        cursorX = XOf(layout, *cursor);
    }
    static const std::vector<double> none;
    DrawPlot(canvas, layout.phase, phaseAxis_, "位相 [°]", HasCurve() ? series_.phase : none, PhaseColor,
             readout ? std::optional(readout->phase) : std::nullopt, cursorX);
    DrawPlot(canvas, layout.delay, delayAxis_, "群遅延 [s]", HasCurve() ? series_.delay : none, DelayColor,
             readout ? std::optional(readout->delay) : std::nullopt, cursorX);

    const double labelTop = layout.delay.Bottom() + TickGap;
    if (!usable) {
        canvas.Text(layout.delay.x + layout.delay.width / 2, labelTop, "周波数範囲が正しくありません",
                    TextAlign::Centre, Black);
        return;
    }
    double lastRight = -1e300;
    for (const FrequencyLine& line : FrequencyGrid(frame_)) {
        if (line.label.empty())
            continue;
        const double x = XOf(layout, line.f), half = canvas.TextWidth(line.label) / 2;
        if (x - half <= lastRight + 4.0)
            continue;  // labels never overlap
        canvas.Text(x, labelTop, line.label, TextAlign::Centre, Black);
        lastRight = x + half;
    }
}

std::string PhaseChart::Csv() const
{
    std::string text = "f_Hz,level_dB,phase_deg,delay_s\n";
    for (std::size_t i = 0; i < series_.freq.size(); ++i)
        text += FormatRoundTrip(series_.freq[i]) + "," + FormatRoundTrip(series_.level[i]) + "," +
                FormatRoundTrip(series_.phase[i]) + "," + FormatRoundTrip(series_.delay[i]) + "\n";
    return text;
}

}  // namespace zemplo
