#include "Phase.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "Units.h"
#include "ElementTable.h"

namespace zemplo {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Pi = std::numbers::pi;
constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// Angles of the factors whose value on the axis p = j t is real or imaginary: their
// contribution to the delay is 0. A zero factor takes the angle 0, as arg(0) does.
double RealAngle(double x) { return std::isnan(x) ? NaN : x < 0.0 ? Pi : 0.0; }
double ImaginaryAngle(double y) { return std::isnan(y) ? NaN : y > 0.0 ? Pi / 2 : y < 0.0 ? -Pi / 2 : 0.0; }

bool UsesQ(int kind)
{
    return (kind >= SecondOrderLowPass && kind <= SecondOrderNotch) || kind == SecondOrderAllPass;
}

}  // namespace

std::complex<double> ElementSection(int s, double f) noexcept
{
    if (s < 0 || s >= SlotCount)
        return 0.0;
    using Complex = std::complex<double>;
    const int kind = RoundedCode(ElementTable.Type[s]);
    const double h = ElementTable.H[s], fo = ElementTable.Fo[s], q = ElementTable.Q[s];
    const Complex p(0.0, f / fo);
    const Complex d = p * p + p / q + 1.0;
    switch (kind) {
    case FirstOrderLowPass: return h / (1.0 + p);
    case FirstOrderHighPass: return h * p / (1.0 + p);
    case SecondOrderLowPass: return h / d;
    case SecondOrderHighPass: return h * (p * p) / d;
    case SecondOrderBandPass: return h * (p / q) / d;
    case SecondOrderNotch: {
        const double fn = ElementTable.Fn[s];
        const double c = fn / fo * fn / fo;
        const double gain = fn > fo ? h / c : h;  // H is the 0 Hz gain of a low-pass notch
        return gain * (p * p + c) / d;
    }
    case FirstOrderAllPass: return h * (1.0 - p) / (1.0 + p);
    case SecondOrderAllPass: return h * (p * p - p / q + 1.0) / d;
    default: return 0.0;
    }
}

PhaseDelay ElementPhaseDelay(int s, double f) noexcept
{
    if (s < 0 || s >= SlotCount)
        return {0.0, 0.0};
    const int kind = RoundedCode(ElementTable.Type[s]);
    if (kind < FirstOrderLowPass || kind > SecondOrderAllPass)
        return {0.0, 0.0};
    const double fo = ElementTable.Fo[s], q = ElementTable.Q[s];
    if (fo == 0.0 || (UsesQ(kind) && q == 0.0))
        return {NaN, NaN};

    const double t = f / fo;
    const double wo = TwoPi * fo;
    // Denominators 1 + p and p^2 + p/Q + 1 on p = j t: their angles, and Re(D'/D), which
    // is the delay they contribute in units of 1/wo (the numerators' share is 0, or the
    // same again for the all-passes, whose numerators mirror their denominators).
    const double oneMinusT2 = 1.0 - t * t;
    const double firstAngle = std::atan2(t, 1.0);
    const double firstDelay = 1.0 / (1.0 + t * t);
    const double secondAngle = std::atan2(t / q, oneMinusT2);
    const double secondDelay = (1.0 / q) * (1.0 + t * t) / (oneMinusT2 * oneMinusT2 + (t / q) * (t / q));

    const double gain = RealAngle(ElementTable.H[s]);  // H' of a notch has the sign of H
    double angle = 0.0, delay = 0.0;
    switch (kind) {
    case FirstOrderLowPass:
        angle = -firstAngle;
        delay = firstDelay;
        break;
    case FirstOrderHighPass:
        angle = ImaginaryAngle(t) - firstAngle;
        delay = firstDelay;
        break;
    case SecondOrderLowPass:
        angle = -secondAngle;
        delay = secondDelay;
        break;
    case SecondOrderHighPass:
        angle = (t != 0.0 ? Pi : 0.0) - secondAngle;  // p^2 = -t^2
        delay = secondDelay;
        break;
    case SecondOrderBandPass:
        angle = ImaginaryAngle(t / q) - secondAngle;
        delay = secondDelay;
        break;
    case SecondOrderNotch: {
        const double fn = ElementTable.Fn[s];
        angle = RealAngle(fn / fo * fn / fo - t * t) - secondAngle;  // p^2 + c = c - t^2
        delay = secondDelay;
        break;
    }
    case FirstOrderAllPass:
        angle = -2.0 * firstAngle;
        delay = 2.0 * firstDelay;
        break;
    default:  // SecondOrderAllPass
        angle = -2.0 * secondAngle;
        delay = 2.0 * secondDelay;
        break;
    }
    return {PrincipalPhase((gain + angle) * DegreesPerRadian), delay / wo};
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

double PrincipalPhase(double degrees) noexcept
{
    const double r = std::remainder(degrees, 360.0);  // exact, in [-180, 180]
    return r <= -180.0 ? r + 360.0 : r;
}

void UnwrapPhase(std::span<double> phaseDeg) noexcept
{
    double last = NaN;
    for (double& phase : phaseDeg) {
        if (std::isnan(phase))
            continue;
        if (!std::isnan(last))
            phase += 360.0 * std::round((last - phase) / 360.0);
        last = phase;
    }
}

}  // namespace zemplo
