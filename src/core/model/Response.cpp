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
    runCount_ = GroupByKind(count, runs_, [&](int i, int kind, int place) {
        Section& section = sections_[place];
        section = ReadSection(FirstElementSlot + i);
        section.kind = kind;
    });
}

double CascadeResponse::Level(double f) const noexcept
{
    PowerProduct product;
    for (int r = 0; r < runCount_; ++r) {
        const KindRun& run = runs_[r];
        const Section* first = &sections_[run.first];
        WithKind(run.kind, [&](auto kind) {
            if constexpr (kind() != 0)
                MultiplyRun<kind()>(first, run.count, f, product);
            else  // no kind: no power, whatever the frequency
                for (int i = 0; i < run.count; ++i)
                    product.Multiply(0.0);
        });
    }
    return product.Level();
}

double TotalLevel(double f) noexcept { return CascadeResponse().Level(f); }

}  // namespace zemplo
