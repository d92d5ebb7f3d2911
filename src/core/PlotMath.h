#pragma once
// The plot's state and its one mapping between plot columns, frequencies, levels and
// image pixels, shared by the grid, the curve and the readout.

#include <array>
#include <cstdint>

namespace zemplo {

inline constexpr int PlotLeft = 50;  // image x of plot column 0
inline constexpr int PlotTop = 20;   // image y of LevelMax
inline constexpr int CurveCount = 32;

struct TPlotState {
    double FreqMin = 0.0, FreqMax = 0.0;    // Hz at the left and right edges
    double LevelMin = 0.0, LevelMax = 0.0;  // dB at the bottom and top edges
    int PlotWidth = 0, PlotHeight = 0;      // pixels
    bool LogScale = false;
    int CursorX = 0, CursorY = 0;  // readout lines now on the image, 0 = none
    int MouseX = 0, MouseY = 0;
    bool ReadoutBusy = false;
    bool ResultInvalid = false;  // no valid result on show: the readout stays blank
    std::array<int, CurveCount> LastPointY{};  // image y of each curve's last point, 0 = broken
};

extern TPlotState PlotState;

// Frequency of plot column i; 0 when the plot has no width. Faults (log of a bound <= 0).
double PixelToFreq(int i);

// Plot column of frequency f, relative to the plot's left edge (rounded, ties to even).
// Rows and columns are 64-bit: a value far outside the range never wraps into the plot.
std::int64_t FreqToPixel(double f);

// Image row of level v.
std::int64_t LevelToY(double v);

// A grid step that divides a span into 4 to 10 steps (80 -> 10, 9900 -> 1000, 0.05 -> 0.005).
double NiceStep(double span);

// base multiplied |n| times into 1 (the sign of n is not applied); exact for the powers
// a double holds, and it stops once the product is infinite.
double RepeatedProduct(double base, std::int64_t n);

// The decade 10^n at or below a positive value (n from its decimal logarithm + 0.0001,
// truncated). Faults where the logarithm is NaN (value <= 0 or NaN).
double DecadeAtOrBelow(double value);

}  // namespace zemplo
