#include "DesignView.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <tuple>

#include "ElementTable.h"
#include "Format.h"
#include "Network.h"
#include "Notation.h"
#include "Chart.h"
#include "Messages.h"
#include "Presentation.h"
#include "RequestReader.h"
#include "Response.h"
#include "TextFile.h"

namespace zemplo {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr Rgb BuiltColor{0, 70, 200};
constexpr Rgb IdealColor{110, 110, 110};
constexpr Rgb BandColor{205, 222, 255};
constexpr Rgb TargetColor{200, 40, 0};
constexpr double Gap = 6.0;
constexpr double DeepestShown = 100.0;  // dB below the highest level: a notch is not an axis

double Get(const CircuitValues& values, Field field) { return values[static_cast<int>(field)]; }

std::string Utf8(std::u16string_view text) { return Utf16ToUtf8(text); }
std::string ShownTrimmed(std::u16string_view text) { return Utf8(Trimmed(text)); }

// `digits` significant digits rounded toward the inside of a range: a lower bound up, an
// upper bound down, so that the value told is one the range holds.
std::string Bound(double value, int digits, bool up)
{
    if (!(value != 0.0) || !std::isfinite(value))
        return FormatSignificant(value, digits);
    const double scale = std::pow(10.0, std::floor(std::log10(std::abs(value))) - (digits - 1));
    const double m = value / scale;
    const double rounded = (up ? std::ceil(m - 1e-9) : std::floor(m + 1e-9)) * scale;
    return FormatSignificant(rounded, digits);
}

// A bound of the reachable Q as the Q field is typed: "100n" rather than "1e-07".
std::string QBound(double value, bool up)
{
    const std::string text = Bound(value, 4, up);
    return text.find('e') == std::string::npos ? text : EngineeringText(ParseValue(Utf8ToUtf16(text)), 4);
}

// A relative error in percent with its sign ("+0.120%"); "-" when there is none.
std::string Percent(double error) { return std::isfinite(error) ? FormatSignedPercent(error, 3) : "-"; }

// A tolerance in percent, 0 (none) when empty: a fraction from 0 to below 1.
std::optional<double> Tolerance(std::u16string_view text, const char* name, std::string& message)
{
    std::u16string_view typed = Trimmed(text);
    if (typed.empty())
        return 0.0;
    if (typed.back() == u'%' || typed.back() == u'％')
        typed.remove_suffix(1);
    const double percent = ParseValue(typed);
    if (!(percent >= 0.0 && percent < 100.0)) {
        message = std::string("許容差 ") + name + " の値「" + Utf8(Trimmed(text)) + "」は 0 以上 100 未満の % で入力してください。";
        return std::nullopt;
    }
    return percent / 100.0;
}

// The parts as built: the candidate's, with the twin-T's derived ones snapped.
CircuitValues BuiltParts(Circuit circuit, const DesignCandidate& c)
{
    CircuitValues parts = c.values;
    if (circuit == Circuit::TwinTNotch) {
        const TwinTComponents derived = c.derived.value_or(ComputeTwinTComponents(c.values));
        parts[static_cast<int>(Field::R2)] = derived.R2;
        parts[static_cast<int>(Field::R3)] = derived.R3;
        parts[static_cast<int>(Field::C2)] = derived.C2;
        parts[static_cast<int>(Field::C3)] = derived.C3;
    }
    return parts;
}

}  // namespace

std::vector<Field> DesignParts(Circuit circuit)
{
    const CircuitInfo& info = CircuitOf(circuit);
    return {info.designParts.begin(), info.designParts.begin() + info.designPartCount};
}

std::string TargetName(Circuit circuit)
{
    return std::string(CircuitOf(circuit).DesignTargetLabel());
}

bool TakesQTarget(Circuit circuit) { return CircuitOf(circuit).designsQ; }

bool TakesK(Circuit circuit) { return CircuitOf(circuit).twinT; }

bool TakesGainTarget(Circuit circuit) { return CircuitOf(circuit).designsGain; }

DesignReading ReadDesign(Circuit circuit, const DesignFields& fields,
                         const std::array<std::u16string, FieldCount>& mainTexts, int top)
{
    DesignTexts texts;
    texts.circuit = circuit;
    texts.top = top;
    // A blank field is no text: the frequency missing, no Q or H target.
    const auto given = [](const std::u16string& text) {
        return Trimmed(text).empty() ? std::nullopt : std::optional<std::u16string>(text);
    };
    texts.frequency = given(fields.frequency);
    texts.q = given(fields.q);
    texts.gain = given(fields.gain);
    texts.windows = {fields.resistorSeries, fields.capacitorSeries, fields.resistorMin,
                     fields.resistorMax,     fields.capacitorMin,    fields.capacitorMax};
    if (TakesK(circuit))
        texts.fixed[static_cast<int>(Field::K)] = given(fields.k);
    const CircuitInfo& info = CircuitOf(circuit);
    for (const Field field : DesignParts(circuit)) {
        const int i = static_cast<int>(field);
        // Free; or, for the load, left out. A load the main window reads as absent (empty,
        // ∞ or unreadable) stays absent, as the main window computes it.
        const bool load = info.Entry(field)->role == FieldRole::OptionalLoad;
        if (fields.fixed[i] && !(load && std::isnan(ParseValue(mainTexts[i]))))
            texts.fixed[i] = mainTexts[i];
    }
    DesignReading reading;
    const DesignRequestReading read = ReadDesignRequest(texts);
    if (!read.request) {
        reading.message = RequestMessage(read.fault, circuit, texts.windows, MessageAudience::Window, ShownTrimmed);
        return reading;
    }
    std::string message;
    const auto resistor = Tolerance(fields.toleranceR, "R", message);
    const auto capacitor = resistor ? Tolerance(fields.toleranceC, "C", message) : std::nullopt;
    if (!capacitor) {
        reading.message = message;
        return reading;
    }
    reading.request = read.request;
    reading.tolerances = {*resistor, *capacitor};
    return reading;
}

namespace {

// The words of the failures a sound request meets, for each audience. In the templates
// {target} is the request's value, {min} and {max} the reachable range rounded inward,
// {windows} the windows of the parts the design chooses (and the fixed parts), {parts} the
// fixed parts with their values, {name} the target frequency's name, {item} and {circuit}
// the circuit's names in the window and on the command line.
enum class Failure { QOutOfReach, FrequencyOutOfReach, PartsOverflow, Other };

constexpr MessageRow<Failure> FailureMessages[] = {
    {Failure::QOutOfReach, "Q = {target} は受動回路の {item} では実現できません。{windows}で実現できる Q は {min} ～ {max} です。",
     "Q = {target} is out of reach of a passive {circuit}: with {windows} its Q lies between {min} and {max}"},
    {Failure::FrequencyOutOfReach,
     "{name} = {target} Hz は {item} では作れません。{windows}で作れる {name} は {min} ～ {max} Hz です。",
     "{name} = {target} Hz is out of reach: with {windows} it lies between {min} and {max} Hz"},
    {Failure::PartsOverflow, "固定した部品（{parts}）では {name} が数の範囲を超えます。",
     "the fixed parts ({parts}) put {name} out of the range of the numbers"},
    {Failure::Other, "設計できません（{what}）。", "{what}"},
};

// How each audience writes the numbers and the windows.
struct FailureWords {
    int digits;                               // significant digits of a value
    const char* resistors;                    // "{series}", "{min}", "{max}" of a window
    const char* capacitors;
    const char* and_;                         // between the two kinds
    const char* fixedBefore, *fixedAfter;     // the fixed parts, where there are any
};

constexpr FailureWords WindowWords{4, "{series} の R（{min} ～ {max}）", "{series} の C（{min} ～ {max}）", "と ", "",
                                   "と固定した部品"};
constexpr FailureWords CommandLineWords{6, "{series} resistors in {min} … {max}", "{series} capacitors in {min} … {max}",
                                        " and ", "the fixed parts and ", ""};

// "E24 の R（100 ～ 1M）と E12 の C（100p ～ 10u）" or "E24 resistors in 100 … 1M and …", of
// the kinds the design chooses, with the fixed parts where there are any.
std::string WindowsText(const DesignRequest& request, const FailureWords& words)
{
    const std::vector<Field> free = DesignFreeFields(request.circuit, request.fixed);
    std::string text;
    for (const auto& [window, kind, pattern] : {std::tuple{&request.resistors, PartKind::Resistor, words.resistors},
                                                 {&request.capacitors, PartKind::Capacitor, words.capacitors}}) {
        const PartKind wanted = kind;  // a structured binding: not every compiler lets a lambda take it
        if (std::none_of(free.begin(), free.end(), [&](Field f) { return PartKindOf(f) == wanted; }))
            continue;
        text += (text.empty() ? "" : words.and_) + Fill(pattern, {{"{series}", ESeriesName(window->series)},
                                                                 {"{min}", FormatEngCompact(window->min)},
                                                                 {"{max}", FormatEngCompact(window->max)}});
    }
    bool anyFixed = false;
    for (const Field field : DesignParts(request.circuit))
        anyFixed = anyFixed || !std::isnan(Get(request.fixed, field));
    return anyFixed ? words.fixedBefore + text + words.fixedAfter : text;
}

}  // namespace

std::string DesignFailureMessage(const DesignRequest& request, const DesignError& error, MessageAudience audience)
{
    const bool window = audience == MessageAudience::Window;
    const FailureWords& words = window ? WindowWords : CommandLineWords;
    const CircuitInfo& info = CircuitOf(request.circuit);
    Failure failure = Failure::Other;
    double target = request.frequency, min = NaN, max = NaN;
    std::string low, high;
    if (const auto* q = dynamic_cast<const QOutOfReach*>(&error)) {
        failure = Failure::QOutOfReach;
        target = request.q;
        // The window writes the bounds as the Q field takes them ("100n").
        low = window ? QBound(q->minQ, true) : Bound(q->minQ, words.digits, true);
        high = window ? QBound(q->maxQ, false) : Bound(q->maxQ, words.digits, false);
    } else if (const auto* f = dynamic_cast<const FrequencyOutOfReach*>(&error)) {
        failure = Failure::FrequencyOutOfReach;
        min = f->lowest;
        max = f->highest;
    } else if (dynamic_cast<const PartsOverflow*>(&error)) {
        failure = Failure::PartsOverflow;
    }
    if (failure == Failure::FrequencyOutOfReach) {
        low = Bound(min, words.digits, true);
        high = Bound(max, words.digits, false);
    }
    std::string parts;
    for (int i = 0; i < FieldCount; ++i)
        if (!std::isnan(request.fixed[i]))
            parts += (parts.empty() ? "" : ", ") + Utf8(FieldLabel(static_cast<Field>(i))) + " = " +
                     FormatSignificant(request.fixed[i], words.digits);
    const char* pattern = Words(FailureMessages, failure, audience);
    if (!pattern)
        return error.what();
    return Fill(pattern, {{"{target}", FormatSignificant(target, words.digits)},
                          {"{min}", low},
                          {"{max}", high},
                          {"{windows}", WindowsText(request, words)},
                          {"{parts}", parts},
                          {"{name}", TargetName(request.circuit)},
                          {"{item}", Utf8(info.itemText)},
                          {"{circuit}", info.commandName},
                          {"{what}", error.what()}});
}

std::vector<std::string> CandidateHeadings(Circuit circuit, bool qTarget)
{
    std::vector<std::string> headings;
    for (const Field field : DesignParts(circuit))
        headings.push_back(Utf8(FieldLabel(field)));
    const CircuitInfo& info = CircuitOf(circuit);
    if (info.twinT) {
        // Ranked by the notch as built: it comes first, with its error and depth.
        for (const char* column : {"R2", "R3", "C2", "C3", "ノッチ", "誤差", "深さ", "fn"})
            headings.push_back(column);
    } else {
        headings.push_back(TargetName(circuit));
        headings.push_back("誤差");
    }
    if (info.secondOrder) {
        headings.push_back("Q");
        if (qTarget)
            headings.push_back("Q 誤差");
    }
    if (info.designsGain) {
        headings.push_back("H");
        headings.push_back("H 誤差");
    }
    headings.push_back("同比");
    return headings;
}

std::vector<std::string> CandidateCells(Circuit circuit, const DesignCandidate& c, bool qTarget)
{
    std::vector<std::string> cells;
    for (const Field field : DesignParts(circuit)) {
        const double value = Get(c.values, field);
        cells.push_back(std::isnan(value) ? "∞" : PartText(value));
    }
    const CircuitInfo& info = CircuitOf(circuit);
    if (info.twinT) {
        const CircuitValues parts = BuiltParts(circuit, c);
        for (const Field field : {Field::R2, Field::R3, Field::C2, Field::C3})
            cells.push_back(PartText(Get(parts, field)));
        cells.push_back(c.notch ? BareResultText(c.notch->f) : "-");
        cells.push_back(Percent(c.frequencyError));
        cells.push_back(c.notch ? FormatDecimals(c.notch->depthDb, 2) + " dB" : "-");
        cells.push_back(BareResultText(c.built.Fn));
    } else {
        cells.push_back(BareResultText(c.built.F));
        cells.push_back(Percent(c.frequencyError));
    }
    if (info.secondOrder) {
        cells.push_back(BareResultText(c.built.Q));
        if (qTarget)
            cells.push_back(Percent(c.qError));
    }
    if (info.designsGain) {
        cells.push_back(BareResultText(c.built.H));
        cells.push_back(Percent(c.gainError));
    }
    cells.push_back(std::to_string(c.copies));
    return cells;
}

std::string PartText(double value) { return FormatEngCompact(value); }

std::array<std::u16string, FieldCount> AppliedTexts(Circuit circuit, const DesignCandidate& candidate,
                                                    const DesignFields& fields,
                                                    const std::array<std::u16string, FieldCount>& mainTexts)
{
    std::array<std::u16string, FieldCount> texts;
    const CircuitInfo& info = CircuitOf(circuit);
    for (const Field field : DesignParts(circuit)) {
        const int i = static_cast<int>(field);
        if (fields.fixed[i])
            continue;  // used as the main window has it
        if (info.Entry(field)->role == FieldRole::OptionalLoad)
            texts[i] = std::u16string(1, u'∞');  // designed without it
        else
            texts[i] = Utf8ToUtf16(PartText(candidate.values[i]));
    }
    if (TakesK(circuit)) {
        const double k = Get(candidate.values, Field::K);
        if (ParseValue(mainTexts[static_cast<int>(Field::K)]) != k) {
            texts[static_cast<int>(Field::K)] = Utf8ToUtf16(FormatShortest(k));
        }
    }
    return texts;
}

DesignCurves CandidateCurves(const DesignRequest& request, const DesignCandidate& c, const Tolerances& tolerances,
                             int points)
{
    DesignCurves curves;
    curves.target = request.frequency;
    if (points < 2 || !(request.frequency > 0.0) || !std::isfinite(request.frequency))
        return curves;
    const CircuitInfo& info = CircuitOf(request.circuit);
    const CircuitValues parts = BuiltParts(request.circuit, c);
    // The ideal: the built section moved to exactly the target, with the target Q.
    const double builtFrequency = info.twinT ? c.built.Fn : c.built.F;
    const double scale = request.frequency / builtFrequency;
    const double idealQ = std::isnan(request.q) ? c.built.Q : request.q;
    for (int i = 0; i < points; ++i) {
        const double f = request.frequency * std::pow(10.0, -1.0 + 2.0 * i / (points - 1));
        curves.freq.push_back(f);
        curves.ideal.push_back(SectionLevel(info.kind, {c.built.H, c.built.F * scale, idealQ, c.built.Fn * scale}, f));
        curves.built.push_back(NetworkResponse(request.circuit, parts, 0.0, f).levelDb);
    }
    if (tolerances.resistor > 0.0 || tolerances.capacitor > 0.0) {
        LevelEnvelope envelope = ToleranceEnvelope(request.circuit, parts, 0.0, tolerances, curves.freq);
        curves.low = std::move(envelope.minDb);
        curves.high = std::move(envelope.maxDb);
    }
    return curves;
}

namespace {

// The level axis: over every curve, but never deeper than DeepestShown below the top.
std::optional<ChartAxis> LevelAxis(const DesignCurves& curves)
{
    double highest = -std::numeric_limits<double>::infinity(), lowest = -highest;
    for (const std::vector<double>* curve : {&curves.ideal, &curves.built, &curves.low, &curves.high})
        for (const double v : *curve)
            if (std::isfinite(v) && v > ZeroPowerLevel) {
                highest = std::max(highest, v);
                lowest = std::min(lowest, v);
            }
    if (!std::isfinite(highest))
        return std::nullopt;
    const double span = std::min(highest - lowest, DeepestShown);
    const double step = span > 50.0 ? 20.0 : span > 20.0 ? 10.0 : 5.0;
    const double top = std::ceil((highest + 2.0) / step) * step;
    const double bottom = std::max(std::floor((lowest - 2.0) / step) * step, top - DeepestShown);
    ChartAxis axis{bottom, top, {}};
    for (double v = top; v >= bottom - 1e-9; v -= step)
        axis.ticks.push_back({v, FormatSignificant(v == 0.0 ? 0.0 : v, 4)});  // 0, never "-0"
    return axis;
}

// A level less the ideal's; NaN where either is no level (the ideal's notch, a zero).
double Deviation(double level, double ideal)
{
    const bool usable = std::isfinite(level) && std::isfinite(ideal) && ideal > ZeroPowerLevel;
    return usable ? level - ideal : NaN;
}

// The deviation axis: 0 and every deviation within ±DeviationShown, at least ±MinimumDeviation.
ChartAxis DeviationAxis(const DesignCurves& curves)
{
    constexpr double DeviationShown = 40.0, MinimumDeviation = 0.5;
    double lo = -MinimumDeviation, hi = MinimumDeviation;
    for (const std::vector<double>* curve : {&curves.built, &curves.low, &curves.high})
        for (std::size_t i = 0; i < curve->size(); ++i) {
            const double d = Deviation((*curve)[i], curves.ideal[i]);
            if (std::isfinite(d)) {
                lo = std::min(lo, std::max(d, -DeviationShown));
                hi = std::max(hi, std::min(d, DeviationShown));
            }
        }
    ChartAxis axis = StepAxis(lo, hi, RoundStep(hi - lo, 6), [](double v) { return FormatSignificant(v, 4); });
    std::reverse(axis.ticks.begin(), axis.ticks.end());  // top down, as the level axis
    return axis;
}

}  // namespace

void DrawDesignChart(VectorCanvas& canvas, const DesignCurves& curves, double width, double height,
                     DesignChartMode mode)
{
    canvas.FillRect({0.0, 0.0, width, height}, White);
    if (curves.freq.size() < 2)
        return;
    const bool deviation = mode == DesignChartMode::Deviation;
    const std::optional<ChartAxis> levels = LevelAxis(curves);
    if (!levels)
        return;
    const ChartAxis axis = deviation ? DeviationAxis(curves) : *levels;
    const double top = axis.max, bottom = axis.min;

    // The title and the key above the plot, the level labels left of it, the frequency labels
    // below with their unit at the right end.
    const double textHeight = canvas.TextHeight();
    double labels = canvas.TextWidth("-100");
    for (const ChartTick& tick : axis.ticks)
        labels = std::max(labels, canvas.TextWidth(tick.label));
    const double left = Gap + labels + 4.0;
    // The top level label is centred on the plot's top edge: it starts below the title's row.
    const double keyHeight = textHeight + 2.0 + textHeight / 2;
    const char* frequencyUnit = "Hz";
    const double right = width - Gap - canvas.TextWidth(frequencyUnit) - 4.0 - canvas.TextWidth("000k") / 2;
    const RectF plot{std::round(left), std::round(Gap + keyHeight), std::round(right - left),
                     std::floor(height - 2 * Gap - keyHeight - textHeight - 4.0)};
    if (plot.width < 20.0 || plot.height < 20.0)
        return;
    const ChartFrame frame{curves.freq.front(), curves.freq.back(), true};
    const FramedPlot framed{plot, frame.Across(plot), ScaleMap(top, bottom, plot.y, plot.height, false)};
    const auto xOf = [&](double f) { return framed.x.ToPixel(f); };
    const auto yOf = [&](double v) {
        return framed.y.ToPixel(std::clamp(std::isfinite(v) ? v : bottom, bottom - 5.0, top + 5.0));
    };
    // The lowest level label reaches down beside the first frequency label: where they would
    // overlap, the frequency label is kept and the level line goes unlabelled.
    const double labelTop = plot.Bottom() + 3.0;
    const std::vector<RectF> frequencyLabels = DrawFrequencyLabels(canvas, framed, frame, labelTop, true);
    DrawChartGrid(canvas, framed, frame, axis, frequencyLabels);
    canvas.Text(width - Gap, labelTop, frequencyUnit, TextAlign::Right, Black);

    // A curve as drawn: the level, or its deviation from the ideal.
    const auto shown = [&](const std::vector<double>& levels, std::size_t i) {
        return deviation ? Deviation(levels[i], curves.ideal[i]) : levels[i];
    };
    // A deviation is NaN where the ideal has no level: the band goes straight past such a
    // point, a curve breaks there.
    const auto usable = [&](double v) { return !deviation || !std::isnan(v); };
    canvas.Clip(plot);
    if (!curves.low.empty()) {
        std::vector<PointF> band;
        for (std::size_t i = 0; i < curves.freq.size(); ++i)
            if (const double v = shown(curves.high, i); usable(v))
                band.push_back({xOf(curves.freq[i]), yOf(v)});
        for (std::size_t i = curves.freq.size(); i-- > 0;)
            if (const double v = shown(curves.low, i); usable(v))
                band.push_back({xOf(curves.freq[i]), yOf(v)});
        canvas.FillPolygon(band, BandColor);
    }
    const auto drawCurve = [&](const std::vector<double>& levels) {
        std::vector<PointF> run;
        const auto flush = [&] {
            if (run.size() > 1)
                canvas.Polyline(run);
            run.clear();
        };
        for (std::size_t i = 0; i < curves.freq.size(); ++i) {
            const double v = shown(levels, i);
            if (!usable(v)) {
                flush();
                continue;
            }
            run.push_back({xOf(curves.freq[i]), yOf(v)});
        }
        flush();
    };
    canvas.SetPen(IdealColor, 1.5, PenStyle::Dot, true);
    if (deviation)
        canvas.Polyline(std::vector<PointF>{{plot.x, yOf(0.0)}, {plot.Right(), yOf(0.0)}});  // the ideal
    else
        drawCurve(curves.ideal);
    canvas.SetPen(BuiltColor, 1.5, PenStyle::Solid, true);
    drawCurve(curves.built);
    if (std::isfinite(curves.target)) {  // a whole cascade has no one target
        canvas.SetPen(TargetColor, 1.0, PenStyle::Solid, false);
        const double target = PixelCentre(xOf(curves.target));
        canvas.Line({target, plot.y}, {target, plot.Bottom()});
    }
    canvas.Unclip();

    // The key, right-aligned above the plot; the title left of it, shortened to its unit
    // where the whole would reach the key.
    double keyLeft = plot.Right();
    for (const auto& [text, color, style] : {std::tuple{"許容差", BandColor, PenStyle::Solid},
                                             std::tuple{"実装", BuiltColor, PenStyle::Solid},
                                             std::tuple{"理想", IdealColor, PenStyle::Dot}}) {
        if (color == BandColor && curves.low.empty())
            continue;
        const double textLeft = keyLeft - canvas.TextWidth(text), y = Gap;
        if (color == BandColor) {
            canvas.FillRect({textLeft - 20.0, y + 2.0, 16.0, textHeight - 4.0}, BandColor);
        } else {
            canvas.SetPen(color, 1.5, style, true);
            canvas.Line({textLeft - 20.0, y + textHeight / 2}, {textLeft - 4.0, y + textHeight / 2});
        }
        canvas.Text(textLeft, y, text, TextAlign::Left, Black);
        keyLeft = textLeft - 30.0;
    }
    const char* title = deviation ? "理想との差 [dB]" : "レベル [dB]";
    const double keyStart = keyLeft + 10.0 - 4.0;  // the last swatch, less a gap
    if (Gap + canvas.TextWidth(title) > keyStart)
        title = "[dB]";
    if (Gap + canvas.TextWidth(title) <= keyStart)
        canvas.Text(Gap, Gap, title, TextAlign::Left, Black);

    DrawChartFrame(canvas, plot);
}

}  // namespace zemplo
