#pragma once
// The section powers of the element table, as ElementPower and the cascade's level compute
// them: the checked definition and the unchecked fast path that proves itself against it, and
// the product of powers that no cascade under- or overflows. Shared by the level alone and by
// the level, phase and delay computed together, so that both give the same bits.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "FpFault.h"
#include "Response.h"

namespace zemplo::detail {

using Section = CascadeResponse::Section;

inline constexpr double TenLog10Of2 = 3.0102999566398120;  // dB per binary exponent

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

// The first `count` elements of the table grouped by kind, each kind's in table order (a
// stable counting sort): a sweep evaluates each kind's formula in one run, and whoever
// multiplies the powers in this order gets the level's bits. The runs go to `runs`; each
// element is handed to place(i, kind, where) with its kind (1..8, 0 for none) and its place
// in the grouped order.
template <class Place>
int GroupByKind(int count, std::array<KindRun, MaxElements>& runs, Place&& place)
{
    std::array<int, MaxElements> kinds;
    std::array<int, ElementKindCount + 1> perKind{};
    for (int i = 0; i < count; ++i) {
        const int kind = RoundedCode(ElementTable.Type[FirstElementSlot + i]);
        kinds[i] = kind >= 1 && kind <= ElementKindCount ? kind : 0;
        ++perKind[kinds[i]];
    }
    std::array<int, ElementKindCount + 1> next;
    int runCount = 0;
    for (int kind = 0, first = 0; kind <= ElementKindCount; first += perKind[kind], ++kind) {
        next[kind] = first;
        if (perKind[kind] > 0)
            runs[runCount++] = {kind, first, perKind[kind]};
    }
    for (int i = 0; i < count; ++i)
        place(i, kinds[i], next[kinds[i]]++);
    return runCount;
}

// Calls `run` with std::integral_constant<int, K> for the kind K of 1..8 (0 for none), so that
// each kind's formula is its own instance.
template <class Run>
void WithKind(int kind, Run&& run)
{
    using std::integral_constant;
    switch (kind) {
    case FirstOrderLowPass: run(integral_constant<int, FirstOrderLowPass>{}); break;
    case FirstOrderHighPass: run(integral_constant<int, FirstOrderHighPass>{}); break;
    case SecondOrderLowPass: run(integral_constant<int, SecondOrderLowPass>{}); break;
    case SecondOrderHighPass: run(integral_constant<int, SecondOrderHighPass>{}); break;
    case SecondOrderBandPass: run(integral_constant<int, SecondOrderBandPass>{}); break;
    case SecondOrderNotch: run(integral_constant<int, SecondOrderNotch>{}); break;
    case FirstOrderAllPass: run(integral_constant<int, FirstOrderAllPass>{}); break;
    case SecondOrderAllPass: run(integral_constant<int, SecondOrderAllPass>{}); break;
    default: run(integral_constant<int, 0>{}); break;
    }
}

inline Section ReadSection(int s)
{
    return {RoundedCode(ElementTable.Type[s]), ElementTable.Fo[s], GainSquared[s], ElementTable.Q[s],
            NotchRatioSquared[s]};
}

// Far above Fo, where a power of f/Fo overflows while the section itself is finite: the same
// power with its numerator and denominator divided by their highest power of x, written in
// y = 1/x = (Fo/f)^2 (which at worst underflows to 0). Checked like the definition.
inline double PowerAboveFo(const Section& e, double f)
{
    const double g = e.g;
    Steps step;
    const double r = step.Div(e.fo, f);
    const double y = step.Mul(r, r);
    if (!step.ok)
        return 0.0;
    double power = 0.0;
    switch (e.kind) {
    case FirstOrderLowPass: power = step.Div(step.Mul(g, y), step.Add(1.0, y)); break;
    case FirstOrderHighPass: power = step.Div(g, step.Add(1.0, y)); break;
    case FirstOrderAllPass:
    case SecondOrderAllPass: power = g; break;
    default: {
        const double q = e.q;
        const double oneMinusY = step.Sub(1.0, y);
        const double d = step.Add(step.Mul(oneMinusY, oneMinusY), step.Div(step.Div(y, q), q));
        switch (e.kind) {
        case SecondOrderLowPass: power = step.Div(step.Mul(step.Mul(g, y), y), d); break;
        case SecondOrderHighPass: power = step.Div(g, d); break;
        case SecondOrderBandPass: power = step.Div(step.Mul(g, y), step.Mul(step.Mul(q, q), d)); break;
        default: {
            const double cyMinusOne = step.Sub(step.Mul(e.c, y), 1.0);  // (c - x)/x
            power = step.Div(step.Mul(step.Mul(g, cyMinusOne), cyMinusOne), d);
            break;
        }
        }
        break;
    }
    }
    return step.ok ? power : 0.0;
}

// The element's power with every step checked: the definition. A fault stops it with what it
// had, except where the fault is an overflow of f/Fo, of its square or of the denominator far
// above Fo: there the section is evaluated in 1/x instead.
inline double CheckedPower(const Section& e, double f)
{
    const double fo = e.fo, g = e.g;
    if (e.kind < FirstOrderLowPass || e.kind > SecondOrderAllPass)
        return 0.0;
    const auto aboveFo = [&](double t) { return fo != 0.0 && std::isfinite(fo) && std::abs(t) > 1.0; };
    Steps step;
    const double t = step.Div(f, fo);
    const double x = step.Mul(t, t);
    if (!step.ok)
        return aboveFo(t) ? PowerAboveFo(e, f) : 0.0;

    switch (e.kind) {
    case FirstOrderLowPass:
    case FirstOrderHighPass: {
        const double denominator = step.Add(x, 1.0);
        if (!step.ok)
            return aboveFo(t) ? PowerAboveFo(e, f) : 0.0;
        const double power = e.kind == FirstOrderLowPass ? step.Div(g, denominator)
                                                         : step.Div(step.Mul(g, x), denominator);
        return step.ok ? power : 0.0;
    }
    case SecondOrderLowPass:
    case SecondOrderHighPass:
    case SecondOrderBandPass:
    case SecondOrderNotch: {
        const double q = e.q;
        const double oneMinusX = step.Sub(1.0, x);
        const double square = step.Mul(oneMinusX, 1.0 - x);
        if (!step.ok && aboveFo(t))
            return PowerAboveFo(e, f);
        const double d = step.Add(square, step.Div(step.Div(x, q), q));
        if (!step.ok)
            return 0.0;
        double power = 0.0;
        switch (e.kind) {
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
            const double c = e.c;
            const double cMinusX = step.Sub(c, x);
            power = step.Div(step.Mul(step.Mul(g, cMinusX), cMinusX), d);
            break;
        }
        }
        return step.ok ? power : d;
    }
    default:  // the all-passes
        return g;
    }
}

// The same operations in the same order without a check after each. A step faults only by
// giving an infinity or a NaN, and every step's result reaches `probe` (a sum of the
// intermediates that a later step could turn finite again, and of the result) or the
// result itself; so a finite probe means that no step faulted and the power is
// CheckedPower's to the bit. A non-finite one sends the caller to CheckedPower.
template <int Kind>
inline double UncheckedPower(const Section& e, double f, double& probe)
{
    const double t = f / e.fo;
    const double x = t * t;
    double power = 0.0;
    if constexpr (Kind == FirstOrderLowPass) {
        power = e.g / (x + 1.0);
    } else if constexpr (Kind == FirstOrderHighPass) {
        power = e.g * x / (x + 1.0);
    } else if constexpr (Kind == FirstOrderAllPass || Kind == SecondOrderAllPass) {
        power = e.g;
    } else {
        const double d = (1.0 - x) * (1.0 - x) + x / e.q / e.q;
        probe += d;
        if constexpr (Kind == SecondOrderLowPass) {
            power = e.g / d;
        } else if constexpr (Kind == SecondOrderHighPass) {
            power = e.g * x * x / d;
        } else if constexpr (Kind == SecondOrderBandPass) {
            const double scaled = e.q * e.q * d;
            probe += scaled;
            power = e.g * x / scaled;
        } else {
            static_assert(Kind == SecondOrderNotch);
            power = e.g * (e.c - x) * (e.c - x) / d;
        }
    }
    probe += x + power;
    return power;
}

// The product of powers as a significand (each factor in [1, 2), so thirty of them stay
// below 2^30) and a binary exponent, so that no product of thirty powers under- or
// overflows; zero, infinite and invalid powers counted aside.
struct PowerProduct {
    double significand = 1.0;
    std::int64_t exponent = 0;
    double zeroLevels = 0.0;  // ZeroPowerLevel for each zero power, summed as the levels would be
    bool invalid = false, infinite = false;

    void Multiply(double power)
    {
        constexpr std::uint64_t FractionBits = (std::uint64_t{1} << 52) - 1;
        constexpr std::uint64_t ExponentOfOne = std::uint64_t{1023} << 52;
        std::uint64_t bits = std::bit_cast<std::uint64_t>(power);
        std::uint64_t biased = bits >> 52;  // the sign bit too: a negative power is no normal one
        if (biased - 1 >= 0x7FE) [[unlikely]] {
            if (power == 0.0) {
                zeroLevels += ZeroPowerLevel;
                return;
            }
            if (!(power > 0.0)) {
                invalid = true;  // NaN, or a negative power (its logarithm is NaN)
                return;
            }
            if (power == std::numeric_limits<double>::infinity()) {
                infinite = true;
                return;
            }
            bits = std::bit_cast<std::uint64_t>(power * 0x1p64);  // subnormal: scaled to a normal
            biased = bits >> 52;
            exponent -= 64;
        }
        exponent += std::int64_t(biased) - 1023;
        significand *= std::bit_cast<double>((bits & FractionBits) | ExponentOfOne);
    }

    double Level() const
    {
        if (invalid)
            return std::numeric_limits<double>::quiet_NaN();
        if (infinite)
            return std::numeric_limits<double>::infinity();
        return (std::log2(significand) + double(exponent)) * TenLog10Of2 + zeroLevels;
    }
};

template <int Kind>
void MultiplyRun(const Section* section, int count, double f, PowerProduct& product)
{
    for (const Section* end = section + count; section != end; ++section) {
        double probe = 0.0;
        double power = UncheckedPower<Kind>(*section, f, probe);
        if (!std::isfinite(probe)) [[unlikely]]
            power = CheckedPower(*section, f);
        product.Multiply(power);
    }
}

}  // namespace zemplo::detail
