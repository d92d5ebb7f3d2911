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

    // First-order, band-pass and notch ranges are symmetric about F on a log axis; a
    // second-order low-pass reaches three times as far below F as above, a high-pass above.
    Real upper, lower;
    switch (kind) {
    case FirstOrderLowPass:
    case FirstOrderHighPass:
        upper = F * 50.0;
        lower = F / 50.0;
        break;
    case SecondOrderLowPass: {
        const Real x = 2.5 / Q;
        upper = F * x;
        lower = F / (x * 3.0);
        break;
    }
    case SecondOrderHighPass: {
        const Real x = 2.5 / Q;
        upper = (F * x) * 3.0;
        lower = F / x;
        break;
    }
    case SecondOrderBandPass: {
        const Real x = 50.0 / Q;
        upper = F * x;
        lower = F / x;
        break;
    }
    case SecondOrderNotch: {
        const Real x = 10.0 / Q;
        upper = F * x;
        lower = F / x;
        break;
    }
    default:
        upper = F * 5.0;
        lower = F / 5.0;
        break;
    }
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
