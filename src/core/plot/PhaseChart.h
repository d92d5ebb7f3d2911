#pragma once
// The phase and delay chart: the cascade's phase (degrees, continuous from 0 Hz) and
// group delay (seconds) over the frequency range of the main plot, two plots one above the
// other, drawn on a VectorCanvas at any size. Plain arithmetic throughout: a range the chart
// cannot use draws empty frames, never a fault.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Chart.h"

namespace zemplo {

// The cascade of ElementTable at `points` frequencies spread evenly across the frame: the
// total level, the phase (continuous from 0 Hz: a frequency reads the same in every range),
// the group delay. Prepares the derived tables the level needs (a fault there is the
// caller's, as in a redraw). Nothing for a frame that is not usable.
struct PhaseDelaySeries {
    std::vector<double> freq, level, phase, delay;
};
PhaseDelaySeries SamplePhaseDelay(const ChartFrame& frame, int points);

// Degrees in steps of 1, 2, 5, 10, 15, 30, 45, 90, 180, 360 ... degrees.
ChartAxis PhaseAxis(std::span<const double> degrees);
// Seconds from 0 (or below, for negative delays) in steps of 1, 2 or 5 times a power of
// ten, labelled in engineering notation ("250u", "1.5m").
ChartAxis DelayAxis(std::span<const double> seconds);

// The readout under the cross-hair, each value with its unit:
// "1.000 kHz     -3.010 dB      -90.00°   225.1 μs".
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

    // The whole picture; with a cursor frequency, the cross-hair at it. Returns where the
    // plots went.
    Layout Draw(VectorCanvas& canvas, double width, double height, std::optional<double> cursor = {}) const;

    // The cross-hair at f over a picture that Draw drew without one (with `layout`): its
    // lines and the frames that lie over them, so that the picture is Draw's with the cursor.
    void DrawCrossHair(VectorCanvas& canvas, const Layout& layout, double f) const;
    // The boxes the cross-hair at f covers, with a pixel to spare around each line: what a
    // move must draw again where it was and where it goes. None where there is none.
    std::vector<RectF> CrossHairBoxes(const Layout& layout, double f) const;

    // The samples as CSV: f_Hz,level_dB,phase_deg,delay_s, numbers with 17 digits.
    std::string Csv() const;

private:
    // Where the cross-hair at f goes: its x and the value it reads in each plot.
    struct CrossHair {
        double x;
        std::optional<ChartReadout> readout;
    };
    std::optional<CrossHair> CrossHairAt(const Layout& layout, double f) const;
    FramedPlot Framed(const RectF& plot, const ChartAxis& axis) const;

    void DrawPlot(VectorCanvas& canvas, const RectF& plot, const ChartAxis& axis, const char* title,
                  const std::vector<double>& values, Rgb color, std::optional<double> cursorValue,
                  std::optional<double> cursorX) const;
    void DrawCursor(VectorCanvas& canvas, const FramedPlot& plot, double x, std::optional<double> value) const;

    ChartFrame frame_;
    bool curve_ = false;
    PhaseDelaySeries series_;
    ChartAxis phaseAxis_ = PhaseAxis({});
    ChartAxis delayAxis_ = DelayAxis({});
};

}  // namespace zemplo
