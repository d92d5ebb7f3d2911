#pragma once
// The response of the element table: power and level of one element, level of the cascade.
// On the redraw's hot path: no allocation, no exception.

#include <array>

#include "ElementTable.h"

namespace zemplo {

// Decimal logarithm as ln(x) * log10(e); NaN where the logarithm fails (x <= 0).
double SafeLog10(double x) noexcept;

// The squared magnitude of the element in `slot` at frequency f (Hz). A computation that
// faults stops there and returns what it had: 0, or D for second-order kinds.
double ElementPower(int slot, double f) noexcept;

// 10 log10 of the power; an exact zero power reads -999.99 dB.
double ElementLevel(int slot, double f) noexcept;

// The sum of the element levels of slots 2..ElementCount+1; 0.0 dB for an empty table.
// Computed as one logarithm of the product of the powers, which agrees with the sum of
// ElementLevel to far better than 1e-9 dB: -999.99 dB for each zero power, NaN where an
// element level is NaN, +infinity where one is infinite.
double TotalLevel(double f) noexcept;

// The sections of one kind, side by side from `first` in an ordering by kind.
struct KindRun {
    int kind = 0, first = 0, count = 0;
};

// The element table read once for many frequencies, as a redraw sweeps its columns: the
// count kept within the table, each kind rounded, each element's inputs side by side.
// Reads ElementTable, GainSquared and NotchRatioSquared as they stand when it is made.
class CascadeResponse {
public:
    CascadeResponse() noexcept;

    // TotalLevel(f) of the tables it was made from.
    double Level(double f) const noexcept;

    // One element's inputs, as ElementPower reads them.
    struct Section {
        int kind = 0;
        double fo = 0.0, g = 0.0, q = 0.0, c = 0.0;  // Fo, GainSquared, Q, NotchRatioSquared
    };

private:
    // The sections ordered by kind, so that a sweep evaluates each kind's formula in one run.
    std::array<Section, MaxElements> sections_{};
    std::array<KindRun, MaxElements> runs_{};
    int runCount_ = 0;
};

}  // namespace zemplo
