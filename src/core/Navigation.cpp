/*
 * Works out the axis ranges for the pan and zoom buttons and draws the cross-hair with its
 * readout. The button functions read PlotState and return a new range without storing it. The
 * cross-hair functions keep the drawn positions in PlotState, because lines in XOR mode are erased
 * by drawing them a second time.
 */
#include "Navigation.h"

#include <cmath>
#include <cstdint>

#include "ElementTable.h"
#include "FpFault.h"
#include "Notation.h"
#include "PlotMath.h"
#include "Presentation.h"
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

// Needs the XOR pen and the same plot size as when the lines were drawn; otherwise the second pass
// leaves marks. A stored 0 means no line is present.
void EraseLines(Canvas& canvas)
{
    TPlotState& s = PlotState;
    if (s.CursorX != 0) {
        canvas.MoveTo(s.CursorX, PlotTop);
        canvas.LineTo(s.CursorX, s.PlotHeight + PlotTop);
        s.CursorX = 0;
    }
    if (s.CursorY != 0) {
        canvas.MoveTo(PlotLeft, s.CursorY);
        canvas.LineTo(s.PlotWidth + PlotLeft, s.CursorY);
        s.CursorY = 0;
    }
}

}  // namespace

// Reversing swaps tags 1 and 2 (3 - 1 = 2) and leaves 3 and 4 alone.
int DirectionCode(int tag, bool reverse) { return tag <= 2 && reverse ? 3 - tag : tag; }

double LogStep(double hi, double lo)
{
    const double decade = DecadeAtOrBelow(lo);
    // The small addition lets a ratio a hair under 10 count as a full decade despite rounding.
    const double r = SafeLog10(Div(hi, lo)) + 0.0001;
    if (TruncToInt(r) > 0)
        return decade;

    const Real span = Sub(hi, lo);
    // The loops settle on a power of ten that fits 10 to 100 times into the span: 200 to 300 has
    // span 100 and gives 10. The second condition ends a loop once g no longer changes, as at
    // zero.
    Real g = RepeatedProduct(10.0, RoundToInt(SafeLog10(span)));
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
        // Both limits scale by one factor, so panning keeps their ratio: 200 to 300 with step 10
        // has f = 1.05, and d = 1 gives about 190.5 to 285.7.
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
    // Limits that meet or cross are replaced by a narrow range above min: 500 becomes 500 to
    // 500.5.
    if (min >= max)
        max = min * 1.001;
    return {min, max};
}

LevelRange LevelButton(int d)
{
    const TPlotState& s = PlotState;
    Real max = s.LevelMax, min = s.LevelMin;
    const Real step = NiceStep(max - min);
    switch (d) {
    case 1: max = max - step; min = min - step; break;
    case 2: max = max + step; min = min + step; break;
    case 3: max = max - step; min = min + step; break;
    case 4: max = max + step; min = min - step; break;
    }
    return {min, max};
}

bool InRightStrip(int mouseX, int mouseY, int imageWidth)
{
    const TPlotState& s = PlotState;
    // The strip grows by 10 pixels per element; with one element it covers y from 16 to 34.
    return mouseX > s.PlotWidth + 53 && mouseX < imageWidth - 3 && mouseY > 15 &&
           mouseY < 10 * ElementCount() + 25;
}

void EraseCrossHair(Canvas& canvas)
{
    SetCrossHairPen(canvas);
    EraseLines(canvas);
    RestorePen(canvas);
}

std::optional<std::string> MoveCrossHair(Canvas& canvas, int x)
{
    TPlotState& s = PlotState;
    s.ReadoutBusy = true;
    // The destructor restores the pen and clears the busy flag on every exit, including an
    // exception from the level calculation.
    struct Restore {
        Canvas& canvas;
        ~Restore()
        {
            RestorePen(canvas);
            PlotState.ReadoutBusy = false;
        }
    } restore{canvas};

    SetCrossHairPen(canvas);
    EraseLines(canvas);
    if (s.PlotWidth <= 0 || x < PlotLeft || x > s.PlotWidth + PlotLeft || s.ResultInvalid)
        return std::nullopt;

    const double f = PixelToFreq(x - PlotLeft);
    const double v = TotalLevel(f);
    // Everything that may fail in the calculation comes before the first line is drawn, so a fault
    // here leaves no line unrecorded.
    std::string text = ReadoutText(f, v);
    canvas.MoveTo(x, PlotTop);
    canvas.LineTo(x, s.PlotHeight + PlotTop);
    s.CursorX = x;
    const std::int64_t y = LevelToY(v);
    // The range is tested in 64 bits before narrowing to int. Outside it only the vertical line is
    // drawn, and CursorY stays 0 from the erase.
    if (y > PlotTop && y < s.PlotHeight + PlotTop) {
        canvas.MoveTo(PlotLeft, int(y));
        canvas.LineTo(s.PlotWidth + PlotLeft, int(y));
        s.CursorY = int(y);
    }
    return text;
}

}  // namespace zemplo
