#include "Plot.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "ElementTable.h"
#include "FpFault.h"
#include "Notation.h"
#include "PlotMath.h"
#include "Response.h"

namespace zemplo {

namespace {

// The formatters pad to their width while PadNumbers is set; labels must not be padded.
class UnpaddedNumbers {
public:
    UnpaddedNumbers() { PadNumbers = false; }
    ~UnpaddedNumbers() { PadNumbers = true; }
    UnpaddedNumbers(const UnpaddedNumbers&) = delete;
    UnpaddedNumbers& operator=(const UnpaddedNumbers&) = delete;
};

// 1-based position of the first '.', 0 when there is none.
int PointPosition(const std::string& text)
{
    const auto at = text.find('.');
    return at == std::string::npos ? 0 : int(at) + 1;
}

// Four significant digits and the prefix character: 100 -> "100.0 ", 1000 -> "1.000k".
std::string FrequencyLabelText(double value)
{
    const UnpaddedNumbers unpadded;
    const int p = PointPosition(FormatEng(value, 5, 1));
    return FormatEng(value, 5, 5 - p);
}

std::string LevelLabelText(double v)
{
    const UnpaddedNumbers unpadded;
    const std::string t = FormatEng(v, 5, 3);
    int p = PointPosition(t);
    if (t.find('-') != std::string::npos)
        p -= 1;
    return FormatEng(v, 5, 5 - p);
}

struct FrequencyLabels {
    Canvas& canvas;
    int lastLabelRight = 0;  // labels of one pass never overlap

    void Draw(int x, int y, double value)
    {
        const std::string text = FrequencyLabelText(value);
        canvas.SetBrushColor(White);
        const int half = canvas.TextWidth(text) / 2;
        const int left = x - half;
        if (left > lastLabelRight) {
            canvas.TextOut(left, y, text);
            lastLabelRight = x + half;
        }
    }
};

void DrawLevelLine(Canvas& canvas, const PlotMapping& map, double v)
{
    const std::int64_t y = map.ToY(v);
    const std::string text = LevelLabelText(v);
    canvas.SetBrushColor(White);
    canvas.TextOut(PlotLayout::LevelLabelRight - canvas.TextWidth(text), int(y - canvas.TextHeight(text) / 2), text);
    const int plotBottom = map.PlotHeight() + PlotLayout::Top;
    if (y > PlotLayout::Top && y < plotBottom) {
        canvas.MoveTo(PlotLayout::Left, int(y));
        canvas.LineTo(map.PlotWidth() + PlotLayout::Left, int(y));
    }
}

void DrawFrequencyGridUnguarded(Canvas& canvas, FrequencyLabels& labels)
{
    const TPlotState& s = PlotState;
    const PlotMapping map = s.Mapping();
    const Real min = s.FreqMin, max = s.FreqMax;
    const int labelTop = PlotLayout::Top + s.PlotHeight + PlotLayout::FrequencyLabelDrop;
    const int rightEdge = s.PlotWidth + PlotLayout::Left;

    double f = 0.0, step = 0.0;
    bool decades = false;  // a decade's nine lines at a time; else evenly spaced lines
    if (s.LogScale) {
        f = DecadeAtOrBelow(min);
        decades = TruncToInt(SafeLog10(max / min) + 0.0001) > 0;
        if (decades) {
            step = f;
        } else {
            const Real span = max - min;
            const std::optional<std::int64_t> g = TryRoundToInt(SafeLog10(span) / SafeLog10(5.0));
            if (!g)
                return;  // no span to divide (faults off): no line falls inside the range
            Real st = RepeatedProduct(5.0, *g);
            while (span / st < 5.0 && st / 5.0 != st)
                st = st / 5.0;
            while (span / st > 10.0 && st * 2.0 != st)
                st = st * 2.0;
            step = st;
            // The lines fall on the decade plus multiples of the step; start at the last
            // one at or below the lower bound instead of walking up from the decade.
            const double skipped = std::floor(Div(s.FreqMin - f, step));
            if (skipped > 0.0)
                f = Add(f, Mul(skipped, step));
        }
    } else {
        step = NiceStep(max - min);
        // Lines fall on multiples of the step from 0 Hz; start at the last one at or
        // below the lower bound.
        if (s.FreqMin > 0.0)
            f = Mul(std::floor(Div(s.FreqMin, step)), step);
    }

    canvas.SetPenColor(GridGrey);
    if (!s.LogScale)
        labels.Draw(PlotLayout::Left, labelTop, s.FreqMin);

    // However the range came about (a NaN bound with faults off, infinities), the walk ends
    // within the plot's width: evenly spaced lines at most one per column, decades at most
    // nine lines per column. Ranges the grid can divide stay far below that: a dozen lines,
    // or nine for each of at most 310 decades.
    std::int64_t stepsLeft = (decades ? 9 : 1) * (std::int64_t{std::max(s.PlotWidth, 0)} + 1);
    while (s.FreqMax > f) {
        for (int k = 1; k <= 9; ++k) {
            const std::int64_t x = map.ToX(f) + PlotLayout::Left;
            if (x >= PlotLayout::Left && x < rightEdge) {
                if (x > PlotLayout::Left) {
                    canvas.MoveTo(int(x), PlotLayout::Top);
                    canvas.LineTo(int(x), s.PlotHeight + PlotLayout::Top);
                }
                if (k == 1 || !decades || !s.LogScale)
                    labels.Draw(int(x), labelTop, f);
            }
            const double next = Add(f, step);
            if (!(next > f) || --stepsLeft == 0)
                return;  // no progress (the step lost in f's rounding, or not positive), or no columns left
            f = next;
        }
        if (decades)
            step = Mul(step, 10.0);
    }
}

}  // namespace

void DrawFrequencyGrid(Canvas& canvas)
{
    FrequencyLabels labels{canvas};
    try {
        DrawFrequencyGridUnguarded(canvas, labels);
        const TPlotState& s = PlotState;
        labels.Draw(s.PlotWidth + PlotLayout::Left, PlotLayout::Top + s.PlotHeight + PlotLayout::FrequencyLabelDrop,
                    s.FreqMax);
    } catch (const std::exception&) {
        // A range the grid cannot divide ends the frequency grid quietly.
    }
    canvas.SetPenColor(Black);
}

void DrawLevelGrid(Canvas& canvas)
{
    const TPlotState& s = PlotState;
    const PlotMapping map = s.Mapping();
    canvas.SetPenColor(GridGrey);
    const double step = NiceStep(Real(s.LevelMax) - s.LevelMin);
    for (double v = s.LevelMin; v <= s.LevelMax;) {
        DrawLevelLine(canvas, map, v);
        const double next = Add(v, step);
        if (!(next > v))
            break;  // the step is lost in v's rounding: every further line is this one
        v = next;
    }
    canvas.SetPenColor(Black);
}

PlotMapping MappingFor(const PlotRangeTexts& ranges, int imageWidth, int imageHeight)
{
    double levelMin = ParseValue(ranges.levelMin), levelMax = ParseValue(ranges.levelMax);
    if (levelMin > levelMax) {
        // Negated, not swapped: "60" over "0" reads as -60 ... 0 dB.
        levelMin = -levelMin;
        levelMax = -levelMax;
    }
    return {ParseValue(ranges.freqMin), ParseValue(ranges.freqMax), levelMin, levelMax,
            PlotLayout::PlotWidth(imageWidth), PlotLayout::PlotHeight(imageHeight), ranges.logScale};
}

void ResetPlot(Canvas& canvas, const PlotRangeTexts& ranges, const ZeroFrequencyWarning& warn)
{
    TPlotState& s = PlotState;
    s.CursorX = 0;
    s.CursorY = 0;
    s.LogScale = ranges.logScale;

    const int width = canvas.Width(), height = canvas.Height();
    canvas.SetPenMode(PenMode::Copy);
    canvas.SetPenWidth(1);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetPenColor(Black);
    canvas.SetBrushColor(White);
    canvas.Rectangle(0, 0, width, height);
    canvas.SetPenColor(Black);
    canvas.SetBrushColor(Black);
    canvas.FrameRect(PlotLayout::Left - 1, PlotLayout::Top - 1, width - PlotLayout::Right + 1,
                     height - PlotLayout::Bottom + 1);

    s.LastPointY.fill(0);

    const PlotMapping map = MappingFor(ranges, width, height);
    s.LevelMin = map.LevelMin();
    s.LevelMax = map.LevelMax();
    s.FreqMin = map.FreqMin();
    s.FreqMax = map.FreqMax();
    s.PlotWidth = map.PlotWidth();
    s.PlotHeight = map.PlotHeight();

    if (s.LogScale && (s.FreqMin <= 0.0 || s.FreqMax <= 0.0) && warn)
        warn();

    DrawFrequencyGrid(canvas);
    DrawLevelGrid(canvas);
}

void DrawSegment(Canvas& canvas, int x, std::int64_t y, int curve)
{
    int& last = PlotState.LastPointY[curve];
    if (y < PlotLayout::Top || y > PlotState.PlotHeight + PlotLayout::Top) {
        last = 0;
        return;
    }
    if (last > 0)
        canvas.MoveTo(x - 1, last);
    else
        canvas.MoveTo(x, int(y));
    canvas.LineTo(x, int(y));
    last = int(y);
}

void DrawColumn(Canvas& canvas, const PlotMapping& map, const CascadeResponse& response, int i, double f)
{
    const std::int64_t y = map.ToY(response.Level(f));
    canvas.SetPenWidth(2);
    canvas.SetPenColor(Black);
    DrawSegment(canvas, PlotLayout::Left + i, y, 0);
}

void RedrawPlot(Canvas& canvas, const PlotRangeTexts& ranges, const ZeroFrequencyWarning& warn)
{
    ResetPlot(canvas, ranges, warn);
    PrepareDerivedTables();
    const CascadeResponse response;  // the table read once for every column
    const PlotMapping map = PlotState.Mapping();
    for (int i = 0; i <= map.PlotWidth(); ++i)
        DrawColumn(canvas, map, response, i, map.ToFreq(i));
}

}  // namespace zemplo
