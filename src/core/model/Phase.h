#pragma once
// The complex response of the element table: each element's section as a complex gain,
// and the cascade's phase and group delay. The amplitude stays TotalLevel's: nothing
// here changes a level. Pure reads of ElementTable (the derived tables are not needed);
// no allocation, no exception.

#include <complex>
#include <span>

#include "ElementKinds.h"

namespace zemplo {

// The section of the element in `slot` at f (Hz), as its kind's row defines it. Its squared
// magnitude is what ElementPower computes. 0 for a kind outside 1..8.
std::complex<double> ElementSection(int slot, double f) noexcept;

// The phase of one element (principal value) and its group delay, as SectionPhaseDelay gives
// them. A kind outside 1..8 contributes 0 and 0 (its level is the zero marker).
PhaseDelay ElementPhaseDelay(int slot, double f) noexcept;

// The cascade of slots 2..ElementCount+1: the phase as the principal value in (-180, 180],
// the delays summed. An empty table: 0 and 0.
PhaseDelay CascadePhaseDelay(double f) noexcept;

// Unwraps a phase curve in place: each point takes the multiple of 360 degrees that brings
// it closest to the point before it (the first one is kept). A NaN point stays NaN and
// the next point is compared with the last one that was a number.
void UnwrapPhase(std::span<double> phaseDeg) noexcept;
// The same along a curve handed over in pieces: `last` is the last number of the pieces
// before (NaN before the first), and becomes that of this one.
void UnwrapPhase(std::span<double> phaseDeg, double& last) noexcept;

}  // namespace zemplo
