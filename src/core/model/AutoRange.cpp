#include "AutoRange.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "ElementTable.h"
#include "FpFault.h"

namespace zemplo {

PlotRange AutoRange()
{
    const Real F = ElementTable.ReferenceFrequency();
    const Real G = ElementTable.H[2];
    const Real Q = ElementTable.Q[2];
    const std::int64_t kind = RoundToInt(ElementTable.Type[2]);

    const ElementKindInfo* row = kind >= 1 && kind <= ElementKindCount ? ElementKindAt(int(kind)) : nullptr;
    // No kind: the narrow frame of the all-passes.
    const FrequencySpan span = (row ? *row : *ElementKindAt(FirstOrderAllPass)).frame(F, Q);
    Real lower = span.lower;
    const Real upper = span.upper;
    if (lower < 0.0)
        lower = 1.0;

    // The gain in dB rounded to 5 dB, plus 5 dB of headroom; the span is always 40 dB.
    // A gain with no logarithm (<= 0, infinite; a fault when faults are on) has no level: NaN.
    const Real L = Ln(G) * 0.4342944819032518;
    const std::optional<std::int64_t> fives = TryRoundToInt((L * 20.0) / 5.0);
    const double levelMax = fives ? double(*fives) * 5.0 + 5.0 : std::numeric_limits<double>::quiet_NaN();
    return {lower, upper, levelMax - 40.0, levelMax};
}

}  // namespace zemplo
