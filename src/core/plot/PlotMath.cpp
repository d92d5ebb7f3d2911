/*
 * Converts between plot columns, frequencies, levels and image rows, and picks the steps and
 * decades for the grid. ToFreq and ToX are inverses up to rounding and both interpolate in the
 * logarithm on a log axis. ToX counts from the plot's left edge, so callers add Left, while ToY
 * already includes Top. PlotState is the one shared instance that drawing code loads and reads.
 */
#include "PlotMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "FpFault.h"
#include "Response.h"

namespace zemplo {

TPlotState PlotState;

namespace {

// A mapped position as a pixel: rounded to nearest (ties to even), within +-FarOutside.
std::int64_t Pixel(double position)
{
    const std::optional<std::int64_t> pixel = TryRoundToInt(position);
    // An infinite position keeps its side; NaN fails the comparison and goes negative.
    if (!pixel)
        return position > 0.0 ? PlotMapping::FarOutside : -PlotMapping::FarOutside;
    return std::clamp(*pixel, -PlotMapping::FarOutside, PlotMapping::FarOutside);
}

}  // namespace

double PlotMapping::ToFreq(int i) const
{
    if (width_ <= 0)
        return 0.0;
    const Real min = freqMin_, max = freqMax_;
    if (log_)
        return Exp(Real(Ln(max / min)) * double(i) / double(width_) + Ln(min));
    return (max - min) * double(i) / double(width_) + min;
}

std::int64_t PlotMapping::ToX(double f) const
{
    const Real min = freqMin_, max = freqMax_;
    if (log_) {
        const Real offset = Real(Ln(f)) - Ln(min);
        return Pixel(offset / Ln(max / min) * double(width_));
    }
    return Pixel((Real(f) - min) / (max - min) * double(width_));
}

std::int64_t PlotMapping::ToY(double v) const
{
    const Real height = double(height_);
    const Real scale = height / (Real(levelMax_) - levelMin_);
    // Rows grow downwards, so levelMin_ lands on the bottom row, height + Top.
    return Pixel((height + double(PlotLayout::Top)) - scale * (Real(v) - levelMin_));
}

double NiceStep(double span)
{
    const Real s = span;
    const Real y = span < 1.0 ? 1.0 / s : s;
    Real p = 1.0;
    while (y > p)
        p = p * 10.0;
    // For 0.03, y = 33.3 and p = 100, so p becomes 0.1, the power of ten above the span; r = 0.3
    // then gives 0.005.
    if (span < 1.0)
        p = 10.0 / p;
    const Real r = s / p;
    if (r > 0.5)
        return p / 10.0;
    if (r > 0.2)
        return p / 20.0;
    if (r > 0.1)
        return p / 50.0;
    return p / 100.0;
}

double RepeatedProduct(double base, std::int64_t n)
{
    double product = 1.0;
    // Adding 1 before negating keeps the lowest int64 from overflowing.
    for (std::uint64_t k = n < 0 ? std::uint64_t(-(n + 1)) + 1 : std::uint64_t(n); k > 0 && std::isfinite(product); --k)
        product = Mul(product, base);
    return product;
}

double DecadeAtOrBelow(double value)
{
    const std::optional<std::int64_t> n = TryTruncToInt(SafeLog10(value) + 0.0001);
    if (!n)
        return std::numeric_limits<double>::quiet_NaN();
    double decade = RepeatedProduct(10.0, *n);
    if (*n < 0)
        decade = Div(1.0, decade);
    // The nudge or truncation toward zero can land one decade high: 0.05 gives n = -1 and 0.1,
    // corrected to 0.01.
    if (decade > value)
        decade = Div(decade, 10.0);
    return decade;
}

}  // namespace zemplo
