#include "Response.h"

#include <cmath>

#include "SectionPower.h"

namespace zemplo {

namespace {

using namespace detail;

constexpr double Log10OfE = 0.4342944819032518;

}  // namespace

double SafeLog10(double x) noexcept
{
    if (!(x > 0.0) && !std::isnan(x))
        return std::nan("");  // ln of zero or a negative number faults
    return std::log(x) * Log10OfE;
}

double ElementPower(int s, double f) noexcept
{
    if (s < 0 || s >= SlotCount)
        return 0.0;
    return CheckedPower(ReadSection(s), f);
}

double ElementLevel(int s, double f) noexcept
{
    const double power = ElementPower(s, f);
    if (power == 0.0)
        return ZeroPowerLevel;
    return 10.0 * SafeLog10(power);
}

CascadeResponse::CascadeResponse() noexcept
{
    const int count = ElementCount();
    // Each kind read once; kinds outside 1..8 have no power at any frequency and go with 0.
    std::array<int, MaxElements> kinds{};
    std::array<int, ElementKindCount + 1> perKind{};
    for (int i = 0; i < count; ++i) {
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
    for (int i = 0; i < count; ++i) {
        Section section = ReadSection(FirstElementSlot + i);
        section.kind = kinds[i];
        sections_[next[kinds[i]]++] = section;
    }
}

double CascadeResponse::Level(double f) const noexcept
{
    PowerProduct product;
    for (int r = 0; r < runCount_; ++r) {
        const Run& run = runs_[r];
        const Section* first = &sections_[run.first];
        switch (run.kind) {
        case FirstOrderLowPass: MultiplyRun<FirstOrderLowPass>(first, run.count, f, product); break;
        case FirstOrderHighPass: MultiplyRun<FirstOrderHighPass>(first, run.count, f, product); break;
        case SecondOrderLowPass: MultiplyRun<SecondOrderLowPass>(first, run.count, f, product); break;
        case SecondOrderHighPass: MultiplyRun<SecondOrderHighPass>(first, run.count, f, product); break;
        case SecondOrderBandPass: MultiplyRun<SecondOrderBandPass>(first, run.count, f, product); break;
        case SecondOrderNotch: MultiplyRun<SecondOrderNotch>(first, run.count, f, product); break;
        case FirstOrderAllPass: MultiplyRun<FirstOrderAllPass>(first, run.count, f, product); break;
        case SecondOrderAllPass: MultiplyRun<SecondOrderAllPass>(first, run.count, f, product); break;
        default:
            // No kind: no power, whatever the frequency.
            for (int i = 0; i < run.count; ++i)
                product.Multiply(0.0);
            break;
        }
    }
    return product.Level();
}

double TotalLevel(double f) noexcept { return CascadeResponse().Level(f); }

}  // namespace zemplo
