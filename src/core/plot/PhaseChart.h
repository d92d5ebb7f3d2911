#pragma once
// The phase and delay chart: the cascade's phase (degrees, unwrapped across the range) and
// group delay (seconds) over the frequency range of the main plot, two plots one above the
// other, drawn on a VectorCanvas at any size. Plain arithmetic throughout: a range the chart
// cannot use draws empty frames, never a fault.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "VectorCanvas.h"

namespace zemplo {

// The frequency axis the chart shares with the main plot.
struct ChartFrame {
    double freqMin = 0.0, freqMax = 0.0;
    bool logScale = true;
    bool operator==(const ChartFrame&) const = default;
};

// Finite bounds, min below max, and above 0 on a logarithmic axis.
bool FrameUsable(const ChartFrame& frame);

// Where f lies across the frame: 0 at freqMin, 1 at freqMax (log or linear); and back.
double FramePosition(const ChartFrame& frame, double f);
double FrameFrequency(const ChartFrame& frame, double position);

// The cascade of ElementTable at `points` frequencies spread evenly across the frame: the
// total level, the phase unwrapped along the points from the principal value at the first,
// the group delay. Prepares the derived tables the level needs (a fault there is the
// caller's, as in a redraw). Nothing for a frame that is not usable.
struct PhaseDelaySeries {
    std::vector<double> freq, level, phase, delay;
};
PhaseDelaySeries SamplePhaseDelay(const ChartFrame& frame, int points);

// A value axis: its bounds (whole steps) and the ticks between them, each with its label.
struct ChartTick {
    double value;
    std::string label;
};
struct ChartAxis {
    double min = 0.0, max = 1.0;
    std::vector<ChartTick> ticks;
};
// Degrees in steps of 1, 2, 5, 10, 15, 30, 45, 90, 180, 360 ... degrees.
ChartAxis PhaseAxis(std::span<const double> degrees);
// Seconds from 0 (or below, for negative delays) in steps of 1, 2 or 5 times a power of
// ten, labelled in engineering notation ("250u", "1.5m").
ChartAxis DelayAxis(std::span<const double> seconds);

// The frequency grid: decades and their multiples on a logarithmic axis (the decades
// labelled, on less than three decades the 2s and 5s too, on a narrow range every line), even
// steps on a linear one.
struct FrequencyLine {
    double f;
    bool major;
    std::string label;  // empty: not labelled
};
std::vector<FrequencyLine> FrequencyGrid(const ChartFrame& frame);

// Engineering notation with up to `digits` significant digits and a prefix letter from f to
// T ("0", "250u", "1.5k"); "-" for a value that is not a number.
std::string EngineeringText(double value, int digits = 4);

// The readout under the cross-hair.
struct ChartReadout {
    double f, level, phase, delay;
};
std::string ChartReadoutText(const ChartReadout& readout);

class PhaseChart {
public:
    struct Layout {
        RectF phase, delay;  // the two plots
        bool drawable = false;
    };

    // The main plot as it now stands: its frequency axis, and whether it shows a curve
    // (the chart then shows the cascade's, sampled at `points` frequencies).
    void Follow(const ChartFrame& frame, bool curve, int points);

    const ChartFrame& Frame() const { return frame_; }
    bool HasCurve() const { return curve_ && !series_.freq.empty(); }
    const PhaseDelaySeries& Series() const { return series_; }
    const ChartAxis& PhaseAxisShown() const { return phaseAxis_; }
    const ChartAxis& DelayAxisShown() const { return delayAxis_; }

    // Where the plots go in a picture of this size, with labels measured on `canvas`.
    Layout LayoutFor(double width, double height, VectorCanvas& canvas) const;

    // The frequency under x within either plot; nothing outside them.
    std::optional<double> FrequencyAt(const Layout& layout, double x, double y) const;
    double XOf(const Layout& layout, double f) const;

    // The values at f, computed there: the phase on the branch of the curve shown.
    std::optional<ChartReadout> ReadoutAt(double f) const;

    // The whole picture; with a cursor frequency, the cross-hair at it.
    void Draw(VectorCanvas& canvas, double width, double height, std::optional<double> cursor = {}) const;

    // The samples as CSV: f_Hz,level_dB,phase_deg,delay_s, numbers with 17 digits.
    std::string Csv() const;

private:
    void DrawPlot(VectorCanvas& canvas, const RectF& plot, const ChartAxis& axis, const char* title,
                  const std::vector<double>& values, Rgb color, std::optional<double> cursorValue,
                  std::optional<double> cursorX) const;

    ChartFrame frame_;
    bool curve_ = false;
    PhaseDelaySeries series_;
    ChartAxis phaseAxis_ = PhaseAxis({});
    ChartAxis delayAxis_ = DelayAxis({});
};

}  // namespace zemplo
