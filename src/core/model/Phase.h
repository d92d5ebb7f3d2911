#pragma once
// The complex response of the element table: each element's section as a complex gain,
// and the cascade's phase and group delay. The amplitude stays TotalLevel's: nothing
// here changes a level. Pure reads of ElementTable (the derived tables are not needed);
// no allocation, no exception.

#include <array>
#include <complex>
#include <span>

#include "ElementKinds.h"
#include "ElementTable.h"
#include "Response.h"

namespace zemplo {

// The section of the element in `slot` at f (Hz), as its kind's row defines it. Its squared
// magnitude is what ElementPower computes. 0 for a kind outside 1..8.
std::complex<double> ElementSection(int slot, double f) noexcept;

// The phase of one element (continuous from 0 Hz) and its group delay, as SectionPhaseDelay gives
// them. A kind outside 1..8 contributes 0 and 0 (its level is the zero marker).
PhaseDelay ElementPhaseDelay(int slot, double f) noexcept;

// The cascade of slots 2..ElementCount+1: the elements' phases and delays summed (the phase
// continuous from 0 Hz). An empty table: 0 and 0.
PhaseDelay CascadePhaseDelay(double f) noexcept;

// The cascade's level (TotalLevel), phase and delay (CascadePhaseDelay) at one frequency.
struct CascadePoint {
    double level, phaseDeg, delayS;
};

// The element table read once for many frequencies, as the phase chart samples its columns:
// each frequency evaluates every section once, for its power, its phase and its delay
// together. The same bits as TotalLevel and CascadePhaseDelay: the powers multiplied in the
// level's order (by kind), the phases and delays summed in the table's. Reads ElementTable,
// GainSquared and NotchRatioSquared as they stand when it is made.
class CascadeSampler {
public:
    CascadeSampler() noexcept;

    CascadePoint At(double f) const noexcept;

    // One element's inputs for all three.
    struct Section {
        CascadeResponse::Section power;  // its kind 0 when outside 1..8
        SectionValue value;
        bool hasPhase = false;  // false: phase and delay NaN (a kind outside 1..8 gives 0 and 0)
        int position = 0;  // its place in the table, for the sums
    };

private:
    std::array<Section, MaxElements> sections_{};  // ordered by kind, as the level multiplies
    std::array<KindRun, MaxElements> runs_{};
    int runCount_ = 0, count_ = 0;
};

// Unwraps a phase curve in place: each point takes the multiple of 360 degrees that brings
// it closest to the point before it (the first one is kept). A NaN point stays NaN and
// the next point is compared with the last one that was a number.
void UnwrapPhase(std::span<double> phaseDeg) noexcept;
// The same along a curve handed over in pieces: `last` is the last number of the pieces
// before (NaN before the first), and becomes that of this one.
void UnwrapPhase(std::span<double> phaseDeg, double& last) noexcept;

}  // namespace zemplo
