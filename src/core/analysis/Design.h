#pragma once
// Design to a target: the parts to buy from a standard series for a circuit to meet a
// frequency (and a Q), with any parts the user fixes used as given.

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
    CircuitValues fixed = NoValues();
    ESeries series = ESeries::E24;
    int top = 5;  // how many candidates, at most

    static CircuitValues NoValues();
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
    double frequencyError;  // built / target - 1
    double qError;          // the same for Q; NaN when Q is no target
    double score;           // the larger of the two magnitudes

    // The twin-T: its derived R2, R3, C2, C3 snapped to the series, and the notch they make.
    std::optional<TwinTComponents> derived;
    std::optional<NotchAsBuilt> notch;
};

// Scores closer than this count as equal: they differ only by the rounding of the formulas.
inline constexpr double DesignScoreResolution = 1e-12;

// A request that cannot be designed: a target or fixed part that is not a positive number,
// a Q target where the circuit takes none, a top count below 1.
class DesignError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A Q target outside what the circuit reaches with the fixed parts and the series.
class QOutOfReach : public DesignError {
public:
    QOutOfReach(const std::string& message, double minQ, double maxQ)
        : DesignError(message), minQ(minQ), maxQ(maxQ) {}
    double minQ, maxQ;
};

// The parts the design chooses: the circuit's required resistors and capacitors that the
// request does not fix, in field order.
std::vector<Field> DesignFreeFields(Circuit circuit, const CircuitValues& fixed);

// The resistor or capacitor a field stands for.
PartKind PartKindOf(Field field);

// The lowest and highest Q of a second-order ladder over every choice of its free parts from
// the series within the part ranges, with the fixed parts as given (NaN for the circuits
// without a Q target).
struct QRange {
    double min, max;
};
QRange ReachableQ(Circuit circuit, const CircuitValues& fixed, ESeries series);

// The best `top` candidates, best first: lowest score, ties by the values in field order.
// Exact: every combination of series values of the free parts within the part ranges is
// considered; branches are cut only where a bound proves they cannot place. With every part
// fixed the one candidate. Throws DesignError (QOutOfReach for an unreachable Q).
std::vector<DesignCandidate> DesignCircuit(const DesignRequest& request);

}  // namespace zemplo
