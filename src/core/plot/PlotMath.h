#pragma once
// Where the plot sits in its image, the plot's state, and the mapping between plot
// columns, frequencies, levels and image pixels that the grid, the curve, the readout and
// zemplo-calc's sweep each take as a value.

#include <array>
#include <cstdint>

namespace zemplo {

// The plot's place in its image: margins, label places, the right strip.
struct PlotLayout {
    static constexpr int ImageWidth = 497;  // the window's plot image, and zemplo-calc's
    static constexpr int ImageHeight = 332;
    static constexpr int Left = 50;    // image x of plot column 0
    static constexpr int Top = 20;     // image y of the upper level bound
    static constexpr int Right = 20;   // image width = Left + plot width + Right
    static constexpr int Bottom = 30;  // image height = Top + plot height + Bottom
    static constexpr int FrequencyLabelDrop = 4;  // frequency labels' top below the plot's bottom
    static constexpr int LevelLabelRight = 48;    // level labels end at this x
    // The strip right of the plot, where a click redraws: StripGap px clear of the plot and
    // of the image's edge, from StripTop down to StripTop + StripFirstRow + StripRow per element.
    static constexpr int StripGap = 3;
    static constexpr int StripTop = 15;
    static constexpr int StripFirstRow = 10;
    static constexpr int StripRow = 10;

    static constexpr int PlotWidth(int imageWidth) { return imageWidth - Left - Right; }
    static constexpr int PlotHeight(int imageHeight) { return imageHeight - Top - Bottom; }
};

inline constexpr int CurveCount = 32;

// Ranges, plot size and axis type, and what follows from them. Computed on each call from
// the bounds as they are, so that a bound the mapping cannot use faults where it is used.
class PlotMapping {
public:
    PlotMapping() = default;
    PlotMapping(double freqMin, double freqMax, double levelMin, double levelMax, int plotWidth, int plotHeight,
                bool logScale)
        : freqMin_(freqMin), freqMax_(freqMax), levelMin_(levelMin), levelMax_(levelMax),
          width_(plotWidth), height_(plotHeight), log_(logScale)
    {
    }

    // Frequency of plot column i; 0 when the plot has no width. Faults (log of a bound <= 0).
    double ToFreq(int i) const;

    // Plot column of frequency f, relative to the plot's left edge (rounded, ties to even).
    // Rows and columns lie within +-FarOutside, so a value far outside the range never wraps
    // into the plot and stays safe to offset and to narrow to int. One the mapping cannot
    // place (NaN; a fault when faults are on) is -FarOutside: before the plot, drawn nowhere.
    std::int64_t ToX(double f) const;

    // Image row of level v; as ToX.
    std::int64_t ToY(double v) const;

    static constexpr std::int64_t FarOutside = std::int64_t{1} << 30;

    double FreqMin() const { return freqMin_; }
    double FreqMax() const { return freqMax_; }
    double LevelMin() const { return levelMin_; }
    double LevelMax() const { return levelMax_; }
    int PlotWidth() const { return width_; }
    int PlotHeight() const { return height_; }
    bool LogScale() const { return log_; }

private:
    double freqMin_ = 0.0, freqMax_ = 0.0, levelMin_ = 0.0, levelMax_ = 0.0;
    int width_ = 0, height_ = 0;
    bool log_ = false;
};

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

    PlotMapping Mapping() const
    {
        return {FreqMin, FreqMax, LevelMin, LevelMax, PlotWidth, PlotHeight, LogScale};
    }
};

extern TPlotState PlotState;

// A grid step that divides a span into 4 to 10 steps (80 -> 10, 9900 -> 1000, 0.05 -> 0.005).
double NiceStep(double span);

// base multiplied |n| times into 1 (the sign of n is not applied); exact for the powers
// a double holds, and it stops once the product is infinite.
double RepeatedProduct(double base, std::int64_t n);

// The decade 10^n at or below a positive value (n from its decimal logarithm + 0.0001,
// truncated). Faults where the logarithm is NaN (value <= 0 or NaN) or infinite; NaN then
// when faults are off.
double DecadeAtOrBelow(double value);

}  // namespace zemplo
