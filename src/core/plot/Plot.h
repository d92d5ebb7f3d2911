#pragma once
// The frequency-response plot drawn on a Canvas: frame, both grids with their labels,
// and the curve of the element table's total level.

#include <functional>
#include <string_view>

#include "Canvas.h"
#include "PlotMath.h"
#include "Response.h"

namespace zemplo {

// What the plot reads from the window: the four range texts and the log-scale switch.
struct PlotRangeTexts {
    std::u16string_view levelMin, levelMax, freqMin, freqMax;
    bool logScale = true;
};

// Called when a logarithmic axis gets a bound <= 0; the window shows its message.
using ZeroFrequencyWarning = std::function<void()>;

// The mapping a plot of this image size has over the range texts: the bounds as read, the
// level bounds negated when the lower is above the upper ("60" over "0" reads as -60 ... 0 dB).
PlotMapping MappingFor(const PlotRangeTexts& ranges, int imageWidth, int imageHeight);

// Clears and frames the image, loads the ranges into PlotState, draws both grids.
// Equal level bounds fault in the level grid (frame and frequency grid stay drawn).
void ResetPlot(Canvas& canvas, const PlotRangeTexts& ranges, const ZeroFrequencyWarning& warn);

// ResetPlot, then the curve of TotalLevel, one point per plot column.
void RedrawPlot(Canvas& canvas, const PlotRangeTexts& ranges, const ZeroFrequencyWarning& warn);

// The grids and the curve's pieces, for the navigation and tests.
void DrawFrequencyGrid(Canvas& canvas);
void DrawLevelGrid(Canvas& canvas);
void DrawColumn(Canvas& canvas, const PlotMapping& map, const CascadeResponse& response, int i, double f);
void DrawSegment(Canvas& canvas, int x, std::int64_t y, int curve);

}  // namespace zemplo
