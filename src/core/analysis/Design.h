#pragma once
// Design to a target: the parts to buy from standard series for a circuit to meet a
// frequency (and a Q, and the band-pass ladders' gain), with any parts the user fixes used
// as given. Resistors and capacitors come from their own series and value windows.

#include <atomic>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Circuits.h"
#include "ESeries.h"

namespace zemplo {

struct DesignRequest {
    Circuit circuit = Circuit::LowPass1;
    // The target frequency: fa of a first-order circuit, fo of a second-order one, fn of the
    // twin-T. Hz, positive.
    double frequency = 0.0;
    // A Q to meet as well (second-order circuits but the twin-T, whose Q follows from k);
    // NaN when Q is no target.
    double q = std::numeric_limits<double>::quiet_NaN();
    // The parts the user fixes, used as given; NaN where a part is free (a required part)
    // or absent (an optional load is never chosen). The twin-T's k is 1 when not given.
    // Fields the circuit does not type (the twin-T's R2, R3, C2, C3) must be NaN.
    // The gain at fo to aim at (linear), for the circuits whose gain follows from their
    // values (CircuitInfo::designsGain); NaN: the highest they reach (HighestGain).
    double gain = std::numeric_limits<double>::quiet_NaN();
    CircuitValues fixed = NoValues();
    // Where the free parts come from. Resistors E24 in 100 Ω … 1 MΩ, capacitors E12 in
    // 100 pF … 10 µF: the parts one keeps in the drawer.
    PartWindow resistors{ESeries::E24, 100.0, 1e6};
    PartWindow capacitors{ESeries::E12, 100e-12, 10e-6};
    int top = 5;  // how many candidates, at most
    // For a search run beside a window, both optional: setting *cancel stops it (DesignCircuit
    // throws DesignCancelled), *progress counts the combinations scored so far. Looked at once
    // every few thousand steps, so they cost the search nothing measurable.
    std::atomic<bool>* cancel = nullptr;
    std::atomic<long long>* progress = nullptr;

    static CircuitValues NoValues();
    // Both windows from one series.
    void SetSeries(ESeries series)
    {
        resistors.series = series;
        capacitors.series = series;
    }
};

// The twin-T's notch as the network of the snapped parts has it.
struct NotchAsBuilt {
    double f;        // where the level is lowest, Hz
    double depthDb;  // the level at the target frequency, dB
};

struct DesignCandidate {
    // Every part the user types: chosen ones from the series, fixed ones as given, NaN for an
    // absent load; the twin-T's R1, C1 and k.
    CircuitValues values{};
    CircuitResult built;    // the circuit's formulas for `values`
    // built / target - 1; for the twin-T, its notch as built against the target.
    double frequencyError;
    double qError;          // the same for Q; NaN when Q is no target
    double gainError;       // the same for the gain; NaN when the gain is no target
    double score;           // the largest of their magnitudes
    // How many candidates this one stands for: itself and the choices that are the same
    // ratios with every resistor 10^k times and every capacitor 10^-k times its value (the
    // same errors), all within the windows. This one is the copy whose resistors lie nearest
    // the middle of their window.
    int copies = 1;

    // The twin-T: its derived R2, R3, C2, C3 snapped to the series, and the notch they make.
    std::optional<TwinTComponents> derived;
    std::optional<NotchAsBuilt> notch;
};

// Scores closer than this count as equal: they differ only by the rounding of the formulas.
// Equal scores order by the resistors' distance from the middle of their window
// (DistanceFromMiddle), then by the values in field order; the twin-T's by the deeper notch
// first.
inline constexpr double DesignScoreResolution = 1e-12;

// A request that cannot be designed: a target or fixed part that is not a positive number,
// a Q target where the circuit takes none, a top count below 1.
class DesignError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The failures a user meets with a sound request. What the windows and zemplo-calc say of
// them, with the request's values, is theirs to word (the design view's message table).

// A Q target outside what the circuit reaches with the fixed parts and the windows.
class QOutOfReach : public DesignError {
public:
    QOutOfReach(double minQ, double maxQ) : DesignError("the target Q is out of reach"), minQ(minQ), maxQ(maxQ) {}
    double minQ, maxQ;
};

// A target frequency outside what the circuit reaches with the fixed parts and the windows.
class FrequencyOutOfReach : public DesignError {
public:
    FrequencyOutOfReach(double lowest, double highest)
        : DesignError("the target frequency is out of reach"), lowest(lowest), highest(highest) {}
    double lowest, highest;
};

// Fixed parts whose products leave the range of the numbers: the frequency would read 0 or ∞.
class PartsOverflow : public DesignError {
public:
    PartsOverflow() : DesignError("the fixed parts put the frequency out of the range of the numbers") {}
};

// A window that holds no value of its series, or a range that is not one.
class WindowError : public DesignError {
public:
    using DesignError::DesignError;
};

// A search stopped through DesignRequest::cancel: no candidates.
class DesignCancelled : public std::runtime_error {
public:
    DesignCancelled() : std::runtime_error("design search cancelled") {}
};

// The parts the design chooses: the circuit's required resistors and capacitors that the
// request does not fix, in field order.
std::vector<Field> DesignFreeFields(Circuit circuit, const CircuitValues& fixed);

// The resistor or capacitor a field stands for.
PartKind PartKindOf(Field field);

// The lowest and highest Q of a second-order ladder over every choice of its free parts from
// the windows, with the fixed parts as given (NaN for the circuits without a Q target).
struct QRange {
    double min, max;
};
QRange ReachableQ(Circuit circuit, const CircuitValues& fixed, const PartWindow& resistors,
                  const PartWindow& capacitors);

// The highest gain at fo a band-pass ladder reaches with ideal (continuous) values: over
// every ratio C2/C1 and R1/(R2||R3) the windows and the fixed parts allow, at the target Q
// when the request has one. NaN for the circuits that take no gain target, or where no ratio
// in the windows makes the Q.
double HighestGain(const DesignRequest& request);

// The gain the design aims at: the request's, or the highest reached. NaN: none.
double GainTarget(const DesignRequest& request);

// The best `top` candidates, best first (see DesignScoreResolution for ties), decade copies
// as one (DesignCandidate::copies). Exact: every combination of series values of the free
// parts within the windows is considered; branches are cut only where a bound proves they
// cannot place. With every part fixed the one candidate. The twin-T is scored as built: its
// derived parts snapped to the series, its notch where the built network's level is lowest.
// Throws DesignError (QOutOfReach, FrequencyOutOfReach, PartsOverflow, WindowError).
std::vector<DesignCandidate> DesignCircuit(const DesignRequest& request);

// The twin-T built from `parts` (all six and k): where its level is lowest near `fn`, and
// its level at `target`.
NotchAsBuilt MeasureNotch(const CircuitValues& parts, double fn, double target);

}  // namespace zemplo
