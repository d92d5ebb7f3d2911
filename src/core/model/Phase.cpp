#include "Phase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ElementTable.h"
#include "SectionPower.h"

namespace zemplo {

namespace {

// The phase and delay of a section that has none (SectionPhaseDelay's).
constexpr PhaseDelay Undefined{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};

SectionValue SectionAt(int s)
{
    return {ElementTable.H[s], ElementTable.Fo[s], ElementTable.Q[s], ElementTable.Fn[s]};
}

// A run of sections of one kind: each one's power into the product, its phase and delay
// into its place in the table.
template <int Kind>
void EvaluateRun(const CascadeSampler::Section* section, int count, double f, detail::PowerProduct& product,
                 std::array<PhaseDelay, MaxElements>& parts) noexcept
{
    const ElementKindInfo& row = ElementKinds[Kind - 1];
    for (const CascadeSampler::Section* end = section + count; section != end; ++section) {
        double probe = 0.0;
        double power = detail::UncheckedPower<Kind>(section->power, f, probe);
        if (!std::isfinite(probe)) [[unlikely]]
            power = detail::CheckedPower(section->power, f);
        product.Multiply(power);
        parts[section->position] = section->hasPhase ? RowPhaseDelay(row, section->value, f) : Undefined;
    }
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
    return {phase, delay};
}

CascadeSampler::CascadeSampler() noexcept
{
    count_ = std::clamp(ElementCount(), 0, MaxElements);
    // Ordered by kind as CascadeResponse orders them (a stable counting sort), so that the
    // product of the powers rounds as the level's does.
    std::array<int, ElementKindCount + 1> perKind{};
    std::array<int, MaxElements> kinds{};
    for (int i = 0; i < count_; ++i) {
        const int kind = RoundedCode(ElementTable.Type[FirstElementSlot + i]);
        kinds[i] = kind >= 1 && kind <= ElementKindCount ? kind : 0;
        ++perKind[kinds[i]];
    }
    std::array<int, ElementKindCount + 1> next{};
    for (int kind = 0, first = 0; kind <= ElementKindCount; first += perKind[kind], ++kind) {
        next[kind] = first;
        if (perKind[kind] > 0)
            runs_[runCount_++] = {kind, first, perKind[kind]};
    }
    for (int i = 0; i < count_; ++i) {
        const int s = FirstElementSlot + i;
        Section& section = sections_[next[kinds[i]]++];
        section.power = detail::ReadSection(s);
        section.power.kind = kinds[i];
        section.value = SectionAt(s);
        section.hasPhase = kinds[i] != 0 && HasPhase(*ElementKindAt(kinds[i]), section.value);
        section.position = i;
    }
}

CascadePoint CascadeSampler::At(double f) const noexcept
{
    detail::PowerProduct product;
    std::array<PhaseDelay, MaxElements> parts;
    for (int r = 0; r < runCount_; ++r) {
        const Run& run = runs_[r];
        const Section* first = &sections_[run.first];
        switch (run.kind) {
        case FirstOrderLowPass: EvaluateRun<FirstOrderLowPass>(first, run.count, f, product, parts); break;
        case FirstOrderHighPass: EvaluateRun<FirstOrderHighPass>(first, run.count, f, product, parts); break;
        case SecondOrderLowPass: EvaluateRun<SecondOrderLowPass>(first, run.count, f, product, parts); break;
        case SecondOrderHighPass: EvaluateRun<SecondOrderHighPass>(first, run.count, f, product, parts); break;
        case SecondOrderBandPass: EvaluateRun<SecondOrderBandPass>(first, run.count, f, product, parts); break;
        case SecondOrderNotch: EvaluateRun<SecondOrderNotch>(first, run.count, f, product, parts); break;
        case FirstOrderAllPass: EvaluateRun<FirstOrderAllPass>(first, run.count, f, product, parts); break;
        case SecondOrderAllPass: EvaluateRun<SecondOrderAllPass>(first, run.count, f, product, parts); break;
        default:
            // No kind: no power, no phase, no delay.
            for (const Section* s = first; s != first + run.count; ++s) {
                product.Multiply(0.0);
                parts[s->position] = {0.0, 0.0};
            }
            break;
        }
    }
    double phase = 0.0, delay = 0.0;
    for (int i = 0; i < count_; ++i) {
        phase += parts[i].phaseDeg;
        delay += parts[i].delayS;
    }
    return {product.Level(), phase, delay};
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
