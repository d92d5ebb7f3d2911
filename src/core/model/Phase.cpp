/*
 * Computes the phase and group delay of single elements and of the cascade, and joins a sampled
 * phase curve into a continuous one. The free functions read ElementTable on each call, while
 * CascadeSampler copies its inputs once, grouped by kind, and At evaluates one run of equal kinds
 * after another. Powers are multiplied in grouped order but phases and delays are added in table
 * order, because floating-point results depend on the order and both have to match the separate
 * functions. The derived squares must be prepared before a sampler is made.
 */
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
        // A finite probe proves that no step faulted, so the slower checked formula runs only
        // after an infinity or a NaN.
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
        // A section without a phase adds NaN, which makes the whole cascade's phase and delay NaN.
        phase += element.phaseDeg;
        delay += element.delayS;
    }
    return {phase, delay};
}

CascadeSampler::CascadeSampler() noexcept
{
    count_ = std::clamp(ElementCount(), 0, MaxElements);
    // Ordered by kind as CascadeResponse orders them, so that the product of the powers
    // rounds as the level's does.
    runCount_ = detail::GroupByKind(count_, runs_, [&](int i, int kind, int place) {
        const int s = FirstElementSlot + i;
        Section& section = sections_[place];
        section.power = detail::ReadSection(s);
        // ReadSection keeps the rounded code as it stands, say 12; the grouped kind replaces it
        // with 0.
        section.power.kind = kind;
        section.value = SectionAt(s);
        section.hasPhase = kind != 0 && HasPhase(*ElementKindAt(kind), section.value);
        section.position = i;
    });
}

CascadePoint CascadeSampler::At(double f) const noexcept
{
    detail::PowerProduct product;
    // Each element is placed in exactly one run, so the runs fill every position below count_
    // before the sums read it.
    std::array<PhaseDelay, MaxElements> parts;
    for (int r = 0; r < runCount_; ++r) {
        const KindRun& run = runs_[r];
        const Section* first = &sections_[run.first];
        detail::WithKind(run.kind, [&](auto kind) {
            if constexpr (kind() != 0) {
                EvaluateRun<kind()>(first, run.count, f, product, parts);
            } else {  // no kind: no power, no phase, no delay
                for (const Section* s = first; s != first + run.count; ++s) {
                    product.Multiply(0.0);
                    parts[s->position] = {0.0, 0.0};
                }
            }
        });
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
    // NaN means that no number has come yet, so the first number in the span is kept unchanged.
    double last = std::numeric_limits<double>::quiet_NaN();
    UnwrapPhase(phaseDeg, last);
}

void UnwrapPhase(std::span<double> phaseDeg, double& last) noexcept
{
    for (double& phase : phaseDeg) {
        if (std::isnan(phase))
            continue;
        // After 170, a phase of -175 gives 345 / 360, which rounds to 1 turn, and becomes 185.
        if (!std::isnan(last))
            phase += 360.0 * std::round((last - phase) / 360.0);
        last = phase;
    }
}

}  // namespace zemplo
