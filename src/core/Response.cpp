/*
 * Computes how strongly the cascade passes one frequency, in decibels. TotalLevel adds up
 * ElementLevel over the used slots, and each level is the logarithm of ElementPower, so gains that
 * multiply become levels that add. Power depends on frequency only through x = (f/fo)². The
 * functions only read shared state: GainSquared and NotchRatioSquared are separate from
 * ElementTable, so they must already match its rows when a call comes in.
 */
#include "Response.h"

#include <cmath>

#include "ElementTable.h"
#include "FpFault.h"

namespace zemplo {

namespace {

constexpr double Log10OfE = 0.4342944819032518;

// Checked steps that report a fault instead of throwing; `ok` turns false at the first one.
struct Steps {
    bool ok = true;
    double Mul(double a, double b)
    {
        const double r = a * b;
        ok = ok && !FaultingResult(r, a, b);
        return r;
    }
    double Add(double a, double b)
    {
        const double r = a + b;
        ok = ok && !FaultingResult(r, a, b);
        return r;
    }
    double Sub(double a, double b)
    {
        const double r = a - b;
        ok = ok && !FaultingResult(r, a, b);
        return r;
    }
    double Div(double a, double b)
    {
        const double r = a / b;
        ok = ok && !FaultingResult(r, a, b);  // a finite, non-zero a over 0 gives an infinity: caught here
        return r;
    }
};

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
    const int kind = RoundedCode(ElementTable.Type[s]);
    const double fo = ElementTable.Fo[s];
    const double g = GainSquared[s];

    Steps step;
    const double t = step.Div(f, fo);
    const double x = step.Mul(t, t);
    // Tested before the kind is looked at, so even an all-pass, whose power ignores x, gives 0
    // when f/fo faults.
    if (!step.ok)
        return 0.0;

    switch (kind) {
    case FirstOrderLowPass: {
        const double power = step.Div(g, step.Add(x, 1.0));
        return step.ok ? power : 0.0;
    }
    case FirstOrderHighPass: {
        const double power = step.Div(step.Mul(g, x), step.Add(x, 1.0));
        return step.ok ? power : 0.0;
    }
    case SecondOrderLowPass:
    case SecondOrderHighPass:
    case SecondOrderBandPass:
    case SecondOrderNotch: {
        const double q = ElementTable.Q[s];
        const double oneMinusX = step.Sub(1.0, x);
        // The denominator (1 - x)² + x/q². At f = fo, x = 1 leaves 1/q², so the low-pass gives g
        // q² and the band-pass exactly g.
        const double d = step.Add(step.Mul(oneMinusX, 1.0 - x), step.Div(step.Div(x, q), q));
        if (!step.ok)
            return 0.0;
        double power = 0.0;
        switch (kind) {
        case SecondOrderLowPass:
            power = step.Div(g, d);
            break;
        case SecondOrderHighPass:
            power = step.Div(step.Mul(step.Mul(g, x), x), d);
            break;
        case SecondOrderBandPass:
            power = step.Div(step.Mul(g, x), step.Mul(step.Mul(q, q), d));
            break;
        default: {
            const double c = NotchRatioSquared[s];
            const double cMinusX = step.Sub(c, x);
            power = step.Div(step.Mul(step.Mul(g, cMinusX), cMinusX), d);
            break;
        }
        }
        // ok was still true after d, so a fault here comes from the chosen kind's own steps.
        return step.ok ? power : d;
    }
    case FirstOrderAllPass:
    case SecondOrderAllPass:
        return g;
    default:
        return 0.0;
    }
}

double ElementLevel(int s, double f) noexcept
{
    const double power = ElementPower(s, f);
    // Keeps zero away from SafeLog10, whose NaN would turn the whole sum in TotalLevel into NaN.
    if (power == 0.0)
        return ZeroPowerLevel;
    return 10.0 * SafeLog10(power);
}

double TotalLevel(double f) noexcept
{
    double total = 0.0;
    const int last = ElementCount() + 1;
    for (int s = FirstElementSlot; s <= last; ++s)
        total += ElementLevel(s, f);
    return total;
}

}  // namespace zemplo
