#pragma once
// Step and impulse responses of a cascade of elements, exact for the linear system: the
// cascade's state-space form (from each kind's row of the element-kind table), propagated
// between evenly spaced times by the matrix exponential. Partial fractions would cancel by many orders of magnitude on a long
// cascade with coincident poles; the state-space form, one well-scaled block per section,
// keeps full double precision.
//
// Measures, with the final value F (the DC gain) and s its sign:
//   overshoot   (peak - F) / F in percent; none where F is 0
//   rise        from the first time s*y reaches 10 % of |F| to the first time it reaches 90 %
//   delay       the first time s*y reaches 50 % of |F|
//   settling    the last time |y - F| exceeds 2 % of |F| (of the peak's magnitude where F is 0)
//   peak        the largest s*y where it exceeds |F| (none, and overshoot 0, where the
//               response never passes F); the largest |y| where F is 0
// Each is refined between the samples to the exact crossing, not rounded to the grid.

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ElementTable.h"
#include "MatrixExponential.h"

namespace zemplo {

// Why a cascade has no time response (an element with a frequency that is not positive,
// a second-order element with a Q that is not positive, a value that is not finite), or
// nullopt where it has one. Elements are counted from 1. A kind outside 1..8 is a zero:
// its cascade's response is 0, as its level is -999.99 dB.
std::optional<std::string> TimeResponseProblem(std::span<const CascadeElement> elements);

// The elements of a table: slots 2 .. ElementCount + 1, kinds rounded.
std::vector<CascadeElement> TableElements(const TElementTable& table);

struct TimeSamples {
    std::vector<double> t, step, impulse;  // impulse without its Dirac part (see Direct)
};

struct StepMeasures {
    double final = 0.0;   // DC gain, with its sign
    double direct = 0.0;  // the gain at infinite frequency: the step's jump at t = 0
    std::optional<double> overshootPercent, rise, delay, settling, peakTime, peak;
    // The last third of the span lies within 0.1 % of |F| (of the peak where F is 0).
    bool settled = true;
    // Every sample was a finite number: false where the span or the values overflow.
    bool finite = true;
};

// The fraction of |F| (or of the peak) within which the default span's last third lies.
inline constexpr double SpanSettleFraction = 0.001;
inline constexpr double SettlingFraction = 0.02;
inline constexpr int MaxMeasurePoints = 1000000;

class CascadeTimeResponse {
public:
    // The elements must have a time response (TimeResponseProblem gives nullopt).
    explicit CascadeTimeResponse(std::span<const CascadeElement> elements);

    int StateCount() const { return n_; }
    double Final() const { return final_; }
    double Direct() const { return direct_; }

    // The span that ends when the step response has stayed within 0.1 % of F (or of its
    // peak where F is 0) for a third of it.
    double DefaultSpan() const;

    // `points` (>= 2) evenly spaced times from 0 to `span`; the step at t = 0 is its value
    // just after the jump.
    TimeSamples Sample(double span, int points) const;

    // The measures over the span, searched on a grid of `points` or, where that is coarser,
    // of four points per radian of the fastest section (at most MaxMeasurePoints), each
    // crossing then refined to the exact time.
    StepMeasures Measure(double span, int points) const;

private:
    struct State {
        std::vector<double> x, z;  // the state of the step and of the impulse response
    };
    // e^(A h) and the integral of e^(A t) B over [0, h].
    struct Propagator {
        std::vector<double> phi, gamma;
    };
    Propagator Propagate(double h) const;
    // One step of the propagator's length.
    void Advance(const Propagator& p, const State& from, State& to) const;
    void Advance(const Propagator& p, State& s) const;
    double Output(const std::vector<double>& x) const;   // C x
    // Samples on the grid, with the state at every `stride`-th point kept in `anchors`.
    TimeSamples SampleWithAnchors(double span, int points, int stride, std::vector<State>* anchors) const;

    // A grid to search for measures on: `points`, or more where the fastest section needs them.
    struct Grid {
        int points = 0, stride = 1;
        double dt = 0.0;
        TimeSamples samples;
        std::vector<State> anchors;
        Propagator fine;
    };
    Grid MakeGrid(double span, int points) const;
    State StateAt(const Grid& g, double time) const;  // stepped from the sample at or before it
    double StepAt(const Grid& g, double time) const;
    // The time in [t0, t0 + h] where g(step, impulse) changes sign, from the state at t0.
    template <class G>
    double Crossing(const State& at, double t0, double h, G g) const;
    // The time in [t(k), t(k + 1)] where side * y is largest, and y there.
    std::pair<double, double> ExtremeIn(const Grid& g, int k, double side) const;
    // The peak (time, value) as the measures define it; none where the step never passes F.
    std::optional<std::pair<double, double>> Peak(const Grid& g) const;
    // |F|, or the peak's magnitude where F is 0: what the bands are fractions of.
    double Reference(const Grid& g) const;
    // The last time |y - F| leaves `band`: 0 where it never does, none where the grid's end
    // lies outside it.
    std::optional<double> LastExit(const Grid& g, double band) const;

    int n_ = 0;
    SquareMatrix a_;              // n x n
    std::vector<double> b_, c_;   // n
    std::vector<int> rowEnd_;     // columns 0 .. rowEnd_[i] - 1 of row i can be non-zero
    double direct_ = 1.0, final_ = 1.0;
    double slowestRate_ = 0.0;    // the slowest pole's decay rate, 1/s (0: no poles)
    double fastestRate_ = 0.0;    // the largest natural frequency or real pole, 1/s
};

}  // namespace zemplo
