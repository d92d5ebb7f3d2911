/*
 * Turns a pan or zoom button into a new pair of axis bounds, and moves a cross-hair with its
 * readout over the plot. The button functions read PlotState and hand the new range back without
 * storing it, so the caller applies it; a refused move returns the range that was there. The
 * cross-hair works in XOR mode and keeps its position in PlotState.CursorX and CursorY, where 0
 * means that no line is drawn. Each move therefore erases the recorded lines first, then records
 * the new ones as they are drawn.
 */
#include "Navigation.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "ElementTable.h"
#include "FpFault.h"
#include "Notation.h"
#include "PlotMath.h"
#include "PlotTexts.h"
#include "Response.h"

namespace zemplo {

namespace {

constexpr Rgb CrossHairRed{255, 0, 0};

void SetCrossHairPen(Canvas& canvas)
{
    canvas.SetPenWidth(1);
    canvas.SetPenColor(CrossHairRed);
    canvas.SetPenMode(PenMode::Xor);
}

void RestorePen(Canvas& canvas)
{
    canvas.SetPenMode(PenMode::Copy);
    canvas.SetPenColor(Black);
}

// Whether a bound can be written into its field and read back: past the T row the field
// would hold asterisks, and every later button would fault on them.
bool Printable(double bound, int digits) { return FormatEng(bound, 8, digits).find('*') == std::string::npos; }

// The lowest bound a logarithmic axis moves to: below it the field would read 0 Hz.
constexpr double LowestLogBound = 1e-12;

// The pen must already be in XOR mode. The endpoints are rebuilt from the current PlotWidth and
// PlotHeight, so these must still be what they were when MoveCrossHair drew the lines, or remnants
// stay. Resetting the position to 0 keeps a second call from drawing the line back.
void EraseLines(Canvas& canvas)
{
    TPlotState& s = PlotState;
    if (s.CursorX != 0) {
        canvas.MoveTo(s.CursorX, PlotLayout::Top);
        canvas.LineTo(s.CursorX, s.PlotHeight + PlotLayout::Top);
        s.CursorX = 0;
    }
    if (s.CursorY != 0) {
        canvas.MoveTo(PlotLayout::Left, s.CursorY);
        canvas.LineTo(s.PlotWidth + PlotLayout::Left, s.CursorY);
        s.CursorY = 0;
    }
}

}  // namespace

// 3 - tag swaps 1 and 2; the zoom tags 3 and 4 pass through unchanged.
int DirectionCode(int tag, bool reverse) { return tag <= 2 && reverse ? 3 - tag : tag; }

double LogStep(double hi, double lo)
{
    const double decade = DecadeAtOrBelow(lo);
    // The 0.0001 lets a ratio of exactly ten count as a decade even if its logarithm comes out
    // just under 1. For 100 to 1000 the result is the decade 100. For 100 to 300 the logarithm is
    // 0.48, so the span of 200 decides: it starts from g = 100 and ends at 10, as 200 / 10 = 20.
    const double r = SafeLog10(Div(hi, lo)) + 0.0001;
    if (TruncToInt(r) > 0)
        return decade;

    const Real span = Sub(hi, lo);
    const std::optional<std::int64_t> n = TryRoundToInt(SafeLog10(span));
    if (!n)
        return std::numeric_limits<double>::quiet_NaN();  // no span to step through (faults off)
    Real g = RepeatedProduct(10.0, *n);
    // The second condition ends the loop once g has reached 0 or infinity, where scaling by ten no
    // longer changes it.
    while (span / g < 10.0 && g / 10.0 != g)
        g = g / 10.0;
    while (span / g > 100.0 && g * 10.0 != g)
        g = g * 10.0;
    return g;
}

FrequencyRange FrequencyButton(int d)
{
    const TPlotState& s = PlotState;
    Real max = s.FreqMax, min = s.FreqMin;
    // Zoom-in stops at a relative width of 0.2 %.
    const auto wideEnough = [&] { return (max - min) / max > 0.002; };
    if (s.LogScale) {
        // Multiplying or dividing both bounds by one factor keeps their ratio, so a pan keeps the
        // width on a logarithmic axis. From 100 to 1000 the step is 100 and f is 2: direction 2
        // gives 200 to 2000, direction 3 gives 200 to 500.
        const Real f = 1.0 + Real(LogStep(max, min)) / min;
        switch (d) {
        case 1: max = max / f; min = min / f; break;
        case 2: max = max * f; min = min * f; break;
        case 3:
            if (wideEnough()) {
                max = max / f;
                min = min * f;
            }
            break;
        case 4: max = max * f; min = min / f; break;
        }
        if (min < 0.0)
            min = 0.000001;
    } else {
        const Real step = NiceStep(max - min);
        switch (d) {
        case 1: max = max - step; min = min - step; break;
        case 2: max = max + step; min = min + step; break;
        case 3:
            if (wideEnough()) {
                max = max - step;
                min = min + step;
            }
            break;
        case 4: max = max + step; min = min - step; break;
        }
        if (min < 0.0)
            min = 0.0;
    }
    if (min >= max)
        max = min * 1.001;
    // A move that would leave the printable values (or, logarithmic, go below 1 pHz) is not made.
    if (!Printable(min, 4) || !Printable(max, 4) || (s.LogScale && min < LowestLogBound))
        return {s.FreqMin, s.FreqMax};
    return {min, max};
}

LevelRange LevelButton(int d)
{
    const TPlotState& s = PlotState;
    Real max = s.LevelMax, min = s.LevelMin;
    // The step comes from the range as it is now, so a zoom in followed by a zoom out need not
    // restore the old bounds. Levels may be negative, hence no lower limit as for frequencies.
    const Real step = NiceStep(max - min);
    switch (d) {
    case 1: max = max - step; min = min - step; break;
    case 2: max = max + step; min = min + step; break;
    case 3: max = max - step; min = min + step; break;
    case 4: max = max + step; min = min - step; break;
    }
    if (!Printable(min, 3) || !Printable(max, 3))
        return {s.LevelMin, s.LevelMax};
    return {min, max};
}

bool InRightStrip(int mouseX, int mouseY, int imageWidth)
{
    const TPlotState& s = PlotState;
    using L = PlotLayout;
    return mouseX > L::Left + s.PlotWidth + L::StripGap && mouseX < imageWidth - L::StripGap &&
           mouseY > L::StripTop && mouseY < L::StripTop + L::StripFirstRow + L::StripRow * ElementCount();
}

void EraseCrossHair(Canvas& canvas)
{
    SetCrossHairPen(canvas);
    EraseLines(canvas);
    RestorePen(canvas);
}

std::optional<std::string> MoveCrossHair(Canvas& canvas, int x, const ReadoutLabel& label)
{
    TPlotState& s = PlotState;
    s.ReadoutBusy = true;
    // A destructor does this so that the early return and an exception from the level computation
    // both pass through it.
    struct Restore {
        Canvas& canvas;
        ~Restore()
        {
            RestorePen(canvas);
            PlotState.ReadoutBusy = false;
        }
    } restore{canvas};

    SetCrossHairPen(canvas);
    // Done before the position is tested, so moving out of the plot also removes the cross-hair.
    EraseLines(canvas);
    using L = PlotLayout;
    if (s.PlotWidth <= 0 || x < L::Left || x > s.PlotWidth + L::Left || s.ResultInvalid) {
        if (label)
            label({});
        return std::nullopt;
    }

    const PlotMapping map = s.Mapping();
    const double f = map.ToFreq(x - L::Left);
    const double v = TotalLevel(f);
    std::string text = ReadoutText(f, v);
    if (label)
        label(text);
    canvas.MoveTo(x, L::Top);
    canvas.LineTo(x, s.PlotHeight + L::Top);
    // Recorded before the row is computed: if that faults, the next call still knows which line to
    // erase.
    s.CursorX = x;
    // The row stays 64 bits wide until the test has placed it inside the plot, so the casts to int
    // cannot overflow. A level outside the plot leaves CursorY at 0 and just the vertical line
    // drawn.
    const std::int64_t y = map.ToY(v);
    if (y > L::Top && y < s.PlotHeight + L::Top) {
        canvas.MoveTo(L::Left, int(y));
        canvas.LineTo(s.PlotWidth + L::Left, int(y));
        s.CursorY = int(y);
    }
    return text;
}

}  // namespace zemplo
