#include "Phase.h"

#include <cmath>
#include <limits>

#include "ElementTable.h"

namespace zemplo {

namespace {

SectionValue SectionAt(int s)
{
    return {ElementTable.H[s], ElementTable.Fo[s], ElementTable.Q[s], ElementTable.Fn[s]};
}

}  // namespace

std::complex<double> ElementSection(int s, double f) noexcept
{
    if (s < 0 || s >= SlotCount)
        return 0.0;
    return SectionResponse(RoundedCode(ElementTable.Type[s]), SectionAt(s), f);
}

PhaseDelay ElementPhaseDelay(int s, double f) noexcept
{
    if (s < 0 || s >= SlotCount)
        return {0.0, 0.0};
    return SectionPhaseDelay(RoundedCode(ElementTable.Type[s]), SectionAt(s), f);
}

PhaseDelay CascadePhaseDelay(double f) noexcept
{
    double phase = 0.0, delay = 0.0;
    const int last = ElementCount() + 1;
    for (int s = FirstElementSlot; s <= last; ++s) {
        const PhaseDelay element = ElementPhaseDelay(s, f);
        phase += element.phaseDeg;
        delay += element.delayS;
    }
    return {PrincipalPhase(phase), delay};
}

void UnwrapPhase(std::span<double> phaseDeg) noexcept
{
    double last = std::numeric_limits<double>::quiet_NaN();
    UnwrapPhase(phaseDeg, last);
}

void UnwrapPhase(std::span<double> phaseDeg, double& last) noexcept
{
    for (double& phase : phaseDeg) {
        if (std::isnan(phase))
            continue;
        if (!std::isnan(last))
            phase += 360.0 * std::round((last - phase) / 360.0);
        last = phase;
    }
}

}  // namespace zemplo
