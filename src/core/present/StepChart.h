#pragma once
// The step chart (beside the phase and delay chart, in the phase window): the step response of the cascade in ElementTable and, on a second scale at
// the right, its impulse response, from t = 0 over the span zemplo-calc --step chooses, with
// the step's overshoot, rise and settling written in the plot's corner. Drawn on a
// VectorCanvas at any size; a cascade without a time response draws an empty frame and says
// why, never a fault.

#include <optional>
#include <string>
#include <vector>

#include "Chart.h"
#include "TimeResponse.h"

namespace zemplo {

// As many samples as zemplo-calc --step writes by default: the CSV is the same.
inline constexpr int StepChartPoints = 1000;

// Seconds from `lo` to `hi` in steps of 1, 2 or 5 times a power of ten, labelled as numbers of
// one unit (s, ms, μs, ns, ps) for the whole axis; the unit is returned in `unit`.
ChartAxis TimeAxis(double lo, double hi, std::string& unit);

// The readout under the cross-hair: "t = 1.250 ms   ステップ 1.0432   インパルス 512.3 /s".
struct StepReadout {
    double t, step, impulse;
};
std::string StepReadoutText(const StepReadout& readout);

// The measures as the plot's corner shows them, one per line; and what each means.
std::vector<std::string> StepMeasureLines(const StepMeasures& measures);
std::string StepMeasureDefinitions();

class StepChart {
public:
    struct Layout {
        RectF plot;
        bool drawable = false;
    };

    // The cascade of ElementTable as it stands (with `curve`; without, an empty frame).
    void Follow(bool curve);
    bool HasCurve() const { return response_.has_value(); }
    // Why a curve was asked for and there is none; empty otherwise.
    const std::string& Problem() const { return problem_; }
    double Span() const { return span_; }
    const TimeSamples& Samples() const { return samples_; }
    const StepMeasures& Measures() const { return measures_; }

    Layout LayoutFor(double width, double height, VectorCanvas& canvas) const;
    // The time under x within the plot; nothing outside it or without a curve.
    std::optional<double> TimeAt(const Layout& layout, double x, double y) const;
    // The responses at t, computed there (not read off the samples).
    std::optional<StepReadout> ReadoutAt(double t) const;

    // The whole picture; with a cursor time, the cross-hair at it. Returns where the plot went.
    Layout Draw(VectorCanvas& canvas, double width, double height, std::optional<double> cursor = {}) const;
    // The cross-hair at t over a picture Draw drew without one, so that the picture is Draw's
    // with the cursor; and the boxes it covers, a pixel to spare around each line.
    void DrawCrossHair(VectorCanvas& canvas, const Layout& layout, double t) const;
    std::vector<RectF> CrossHairBoxes(const Layout& layout, double t) const;

    // The samples as CSV: t_s,step,impulse_per_s, as zemplo-calc --step writes them.
    std::string Csv() const;

private:
    struct CrossHair {
        double x;
        std::optional<StepReadout> readout;
    };
    std::optional<CrossHair> CrossHairAt(const Layout& layout, double t) const;
    FramedPlot Framed(const RectF& plot, const ChartAxis& axis) const;
    void DrawCursor(VectorCanvas& canvas, const Layout& layout, const CrossHair& crossHair) const;
    void DrawCurve(VectorCanvas& canvas, const FramedPlot& framed, const std::vector<double>& values, Rgb color) const;

    std::optional<CascadeTimeResponse> response_;
    std::string problem_;
    double span_ = 1e-3;
    TimeSamples samples_;
    StepMeasures measures_;
    std::string timeUnit_ = "ms";
    ChartAxis timeAxis_, stepAxis_, impulseAxis_;
};

}  // namespace zemplo
