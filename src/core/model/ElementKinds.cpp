#include "ElementKinds.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "TextFile.h"
#include "Units.h"

namespace zemplo {

namespace {

using Complex = std::complex<double>;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Pi = std::numbers::pi;
constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

// The section's variable. Up to Fo it is p = j f/Fo; beyond, the section's numerator and
// denominator are divided by their highest power of p and written in u = 1/p = -j Fo/f, so
// that a section that tends to a finite value does not overflow on the way (a high-pass at
// f/Fo = 1e200 is H, not 0).
struct Variable {
    bool inverted;
    Complex v;  // p, or u when inverted
};

Variable VariableOf(const SectionValue& s, double f)
{
    const double t = f / s.fo;
    if (!(std::abs(t) > 1.0))
        return {false, Complex(0.0, t)};
    return {true, Complex(0.0, -(s.fo / f))};
}

// p^2 + p/Q + 1, or the same divided by p^2: 1 + u/Q + u^2.
Complex Denominator(const Variable& x, double q)
{
    const Complex& v = x.v;
    return x.inverted ? 1.0 + v / q + v * v : v * v + v / q + 1.0;
}

Complex LowPass1(const SectionValue& s, double f) noexcept
{
    const Variable x = VariableOf(s, f);
    return x.inverted ? s.h * x.v / (x.v + 1.0) : s.h / (1.0 + x.v);
}

Complex HighPass1(const SectionValue& s, double f) noexcept
{
    const Variable x = VariableOf(s, f);
    return x.inverted ? s.h / (1.0 + x.v) : s.h * x.v / (1.0 + x.v);
}

Complex LowPass2(const SectionValue& s, double f) noexcept
{
    const Variable x = VariableOf(s, f);
    const Complex d = Denominator(x, s.q);
    return x.inverted ? s.h * (x.v * x.v) / d : s.h / d;
}

Complex HighPass2(const SectionValue& s, double f) noexcept
{
    const Variable x = VariableOf(s, f);
    const Complex d = Denominator(x, s.q);
    return x.inverted ? s.h / d : s.h * (x.v * x.v) / d;
}

Complex BandPass2(const SectionValue& s, double f) noexcept
{
    const Variable x = VariableOf(s, f);
    return s.h * (x.v / s.q) / Denominator(x, s.q);
}

// c = (Fn/Fo)^2, and the gain H' that makes H the 0 Hz gain of a low-pass notch.
double NotchRatio(const SectionValue& s) { return s.fn / s.fo * s.fn / s.fo; }
double NotchGain(const SectionValue& s, double c) { return s.fn > s.fo ? s.h / c : s.h; }

Complex Notch2(const SectionValue& s, double f) noexcept
{
    const Variable x = VariableOf(s, f);
    const double c = NotchRatio(s);
    const Complex numerator = x.inverted ? 1.0 + c * (x.v * x.v) : x.v * x.v + c;
    return NotchGain(s, c) * numerator / Denominator(x, s.q);
}

Complex AllPass1(const SectionValue& s, double f) noexcept
{
    const Variable x = VariableOf(s, f);
    return x.inverted ? s.h * (x.v - 1.0) / (x.v + 1.0) : s.h * (1.0 - x.v) / (1.0 + x.v);
}

Complex AllPass2(const SectionValue& s, double f) noexcept
{
    const Variable x = VariableOf(s, f);
    const Complex& v = x.v;
    const Complex numerator = x.inverted ? 1.0 - v / s.q + v * v : v * v - v / s.q + 1.0;
    return s.h * numerator / Denominator(x, s.q);
}

// ---- Phase and delay --------------------------------------------------------------------

// Angles of the factors whose value on the axis p = j t is real or imaginary: their
// contribution to the delay is 0. A zero factor takes the angle 0, as arg(0) does.
double RealAngle(double x) { return std::isnan(x) ? NaN : x < 0.0 ? Pi : 0.0; }
double ImaginaryAngle(double y) { return std::isnan(y) ? NaN : y > 0.0 ? Pi / 2 : y < 0.0 ? -Pi / 2 : 0.0; }

// The denominators 1 + p and p^2 + p/Q + 1 on p = j t: their angles, and Re(D'/D), which is
// the delay they contribute in units of 1/wo (the numerators' share is 0, or the same again
// for the all-passes, whose numerators mirror their denominators).
FactorAngles FirstDenominator(double t) { return {std::atan2(t, 1.0), 1.0 / (1.0 + t * t)}; }

FactorAngles SecondDenominator(double t, double q)
{
    const double oneMinusT2 = 1.0 - t * t;
    return {std::atan2(t / q, oneMinusT2),
            (1.0 / q) * (1.0 + t * t) / (oneMinusT2 * oneMinusT2 + (t / q) * (t / q))};
}

FactorAngles LowPass1Phase(const SectionValue& s, double f) noexcept
{
    const FactorAngles d = FirstDenominator(f / s.fo);
    return {-d.angle, d.delay};
}

FactorAngles HighPass1Phase(const SectionValue& s, double f) noexcept
{
    const double t = f / s.fo;
    const FactorAngles d = FirstDenominator(t);
    return {ImaginaryAngle(t) - d.angle, d.delay};
}

FactorAngles LowPass2Phase(const SectionValue& s, double f) noexcept
{
    const FactorAngles d = SecondDenominator(f / s.fo, s.q);
    return {-d.angle, d.delay};
}

FactorAngles HighPass2Phase(const SectionValue& s, double f) noexcept
{
    const double t = f / s.fo;
    const FactorAngles d = SecondDenominator(t, s.q);
    return {(t != 0.0 ? Pi : 0.0) - d.angle, d.delay};  // p^2 = -t^2
}

FactorAngles BandPass2Phase(const SectionValue& s, double f) noexcept
{
    const double t = f / s.fo;
    const FactorAngles d = SecondDenominator(t, s.q);
    return {ImaginaryAngle(t / s.q) - d.angle, d.delay};
}

FactorAngles Notch2Phase(const SectionValue& s, double f) noexcept
{
    const double t = f / s.fo;
    const FactorAngles d = SecondDenominator(t, s.q);
    return {RealAngle(NotchRatio(s) - t * t) - d.angle, d.delay};  // p^2 + c = c - t^2
}

FactorAngles AllPass1Phase(const SectionValue& s, double f) noexcept
{
    const FactorAngles d = FirstDenominator(f / s.fo);
    return {-2.0 * d.angle, 2.0 * d.delay};
}

FactorAngles AllPass2Phase(const SectionValue& s, double f) noexcept
{
    const FactorAngles d = SecondDenominator(f / s.fo, s.q);
    return {-2.0 * d.angle, 2.0 * d.delay};
}

// ---- Peaks ------------------------------------------------------------------------------

double FlatPeak(const SectionValue& s) noexcept { return std::abs(s.h); }

double ResonantPeak(const SectionValue& s) noexcept
{
    // Peaking only above Q = 1/sqrt(2): Q / sqrt(1 - 1/(4 Q^2)).
    return std::abs(s.h) * (s.q * s.q > 0.5 ? s.q / std::sqrt(1.0 - 0.25 / (s.q * s.q)) : 1.0);
}

double NotchPeak(const SectionValue& s) noexcept
{
    // (c - x)^2 / D has one stationary point besides its zero: x = (2 - c b)/(b - 2c),
    // b = 2 - 1/Q^2. The largest of it, 0 Hz (c^2) and infinity (1).
    const double c = (s.fn / s.fo) * (s.fn / s.fo);
    const double b = 2.0 - 1.0 / (s.q * s.q);
    double peakSquared = std::max(c * c, 1.0);
    const double x = (2.0 - c * b) / (b - 2.0 * c);
    if (std::isfinite(x) && x > 0.0)
        peakSquared = std::max(peakSquared, (c - x) * (c - x) / ((1.0 - x) * (1.0 - x) + x / (s.q * s.q)));
    return std::abs(s.h) * (std::sqrt(peakSquared) * (s.fn > s.fo ? 1.0 / c : 1.0));
}

// ---- Plot frames ------------------------------------------------------------------------
// First-order, band-pass and notch ranges are symmetric about F on a log axis; a second-order
// low-pass reaches three times as far below F as above, a high-pass above.

FrequencySpan FrameWide(Real F, Real)
{
    const Real upper = F * 50.0;
    return {F / 50.0, upper};
}

FrequencySpan FrameLowPass2(Real F, Real Q)
{
    const Real x = 2.5 / Q;
    const Real upper = F * x;
    return {F / (x * 3.0), upper};
}

FrequencySpan FrameHighPass2(Real F, Real Q)
{
    const Real x = 2.5 / Q;
    const Real upper = (F * x) * 3.0;
    return {F / x, upper};
}

FrequencySpan FrameBandPass2(Real F, Real Q)
{
    const Real x = 50.0 / Q;
    const Real upper = F * x;
    return {F / x, upper};
}

FrequencySpan FrameNotch2(Real F, Real Q)
{
    const Real x = 10.0 / Q;
    const Real upper = F * x;
    return {F / x, upper};
}

FrequencySpan FrameNarrow(Real F, Real)
{
    const Real upper = F * 5.0;
    return {F / 5.0, upper};
}

// ---- State-space forms: numerators b0 + b1 p (+ b2 p^2) over 1 + p or 1 + p/Q + p^2 ------

SectionStateSpace FirstOrderForm(double b0, double b1) noexcept
{
    SectionStateSpace f;
    f.order = 1;
    f.a[0][0] = -1.0;
    f.b[0] = 1.0;
    f.c[0] = b0 - b1;
    f.d = b1;
    f.dcGain = b0;
    return f;
}

SectionStateSpace SecondOrderForm(double q, double b0, double b1, double b2) noexcept
{
    SectionStateSpace f;
    f.order = 2;
    f.a = {{{0.0, 1.0}, {-1.0, -1.0 / q}}};
    f.b = {0.0, 1.0};
    f.c = {b0 - b2, b1 - b2 / q};
    f.d = b2;
    f.dcGain = b0;
    return f;
}

// ---- Numerators b0 + b1 p + b2 p^2 --------------------------------------------------------

SectionNumerator LowPass1Numerator(const SectionValue& s) noexcept { return {s.h, 0.0, 0.0}; }
SectionNumerator HighPass1Numerator(const SectionValue& s) noexcept { return {0.0, s.h, 0.0}; }
SectionNumerator LowPass2Numerator(const SectionValue& s) noexcept { return {s.h, 0.0, 0.0}; }
SectionNumerator HighPass2Numerator(const SectionValue& s) noexcept { return {0.0, 0.0, s.h}; }
SectionNumerator BandPass2Numerator(const SectionValue& s) noexcept { return {0.0, s.h / s.q, 0.0}; }
SectionNumerator AllPass1Numerator(const SectionValue& s) noexcept { return {s.h, -s.h, 0.0}; }
SectionNumerator AllPass2Numerator(const SectionValue& s) noexcept { return {s.h, -s.h / s.q, s.h}; }

// H' (p^2 + c): where Fn lies above Fo, H itself is the DC gain (not H / c * c, rounded).
SectionNumerator Notch2Numerator(const SectionValue& s) noexcept
{
    const double c = s.fn / s.fo * s.fn / s.fo;
    return s.fn > s.fo ? SectionNumerator{s.h, 0.0, s.h / c} : SectionNumerator{s.h * c, 0.0, s.h};
}

// ---- Realisations, by preference ---------------------------------------------------------
// A second-order low- or high-pass takes the unity-gain Sallen–Key, multiple feedback where H
// is above 1 (the equal-component Sallen–Key, whose gain its Q sets, only when asked for); a
// band-pass multiple feedback up to H0 = 2Q², the Tow–Thomas beyond.

constexpr Topology FirstOrderStages[] = {Topology::FirstOrderBuffer};
constexpr Topology LowHighPassStages[] = {Topology::SallenKey, Topology::MultipleFeedback, Topology::SallenKeyEqual};
constexpr Topology BandPassStages[] = {Topology::MultipleFeedback, Topology::TowThomas};
constexpr Topology NotchStages[] = {Topology::TowThomas};
constexpr Topology AllPass1Stages[] = {Topology::FirstOrderAllPass};
constexpr Topology AllPass2Stages[] = {Topology::SecondOrderAllPass};

// ---- The table --------------------------------------------------------------------------

constexpr std::array<ElementKindInfo, ElementKindCount> Kinds{{
    {FirstOrderLowPass, u"1st-Ord LPF", 1, false, false, LowPass1, LowPass1Phase, FlatPeak, FrameWide,
     LowPass1Numerator, FirstOrderStages},
    {FirstOrderHighPass, u"1st-Ord HPF", 1, false, false, HighPass1, HighPass1Phase, FlatPeak, FrameWide,
     HighPass1Numerator, FirstOrderStages},
    {SecondOrderLowPass, u"2nd-Ord LPF", 2, true, false, LowPass2, LowPass2Phase, ResonantPeak, FrameLowPass2,
     LowPass2Numerator, LowHighPassStages},
    {SecondOrderHighPass, u"2nd-Ord HPF", 2, true, false, HighPass2, HighPass2Phase, ResonantPeak, FrameHighPass2,
     HighPass2Numerator, LowHighPassStages},
    {SecondOrderBandPass, u"2nd-Ord BPF", 2, true, false, BandPass2, BandPass2Phase, FlatPeak, FrameBandPass2,
     BandPass2Numerator, BandPassStages},
    {SecondOrderNotch, u"2nd-Ord TZF", 2, true, true, Notch2, Notch2Phase, NotchPeak, FrameNotch2,
     Notch2Numerator, NotchStages},
    {FirstOrderAllPass, u"1st-Ord APF", 1, false, false, AllPass1, AllPass1Phase, FlatPeak, FrameNarrow,
     AllPass1Numerator, AllPass1Stages},
    {SecondOrderAllPass, u"2nd-Ord APF", 2, true, false, AllPass2, AllPass2Phase, FlatPeak, FrameNarrow,
     AllPass2Numerator, AllPass2Stages},
}};

constexpr bool KindsInOrder()
{
    for (int i = 0; i < ElementKindCount; ++i) {
        if (Kinds[i].kind != i + 1)
            return false;
    }
    return true;
}
static_assert(KindsInOrder(), "rows are indexed by their kind");

constexpr std::array<std::u16string_view, ElementKindCount> KindNames()
{
    std::array<std::u16string_view, ElementKindCount> names{};
    for (int i = 0; i < ElementKindCount; ++i)
        names[i] = Kinds[i].name;
    return names;
}

}  // namespace

const std::array<ElementKindInfo, ElementKindCount> ElementKinds = Kinds;
const std::array<std::u16string_view, ElementKindCount> ElementKindItems = KindNames();

const ElementKindInfo* ElementKindAt(int kind) noexcept
{
    return kind >= 1 && kind <= ElementKindCount ? &ElementKinds[kind - 1] : nullptr;
}

std::u16string_view ElementKindName(int kind)
{
    const ElementKindInfo* row = ElementKindAt(kind);
    return row ? row->name : std::u16string_view();
}

int ElementKindOrder(int kind)
{
    const ElementKindInfo* row = ElementKindAt(kind);
    return row ? row->order : 0;
}

bool ElementKindUsesQ(int kind)
{
    const ElementKindInfo* row = ElementKindAt(kind);
    return row && row->usesQ;
}

bool ElementKindUsesFn(int kind)
{
    const ElementKindInfo* row = ElementKindAt(kind);
    return row && row->usesFn;
}

std::span<const Topology> ElementKindTopologies(int kind)
{
    const ElementKindInfo* row = ElementKindAt(kind);
    return row ? row->topologies : std::span<const Topology>();
}

int ElementKindOf(std::u16string_view text) { return ItemPosition(ElementKindItems, text) + 1; }

std::complex<double> SectionResponse(int kind, const SectionValue& section, double f) noexcept
{
    const ElementKindInfo* row = ElementKindAt(kind);
    return row ? row->response(section, f) : Complex(0.0);
}

SectionStateSpace SectionStateSpaceOf(int kind, const SectionValue& section) noexcept
{
    const ElementKindInfo* row = ElementKindAt(kind);
    if (!row)
        return {};
    const SectionNumerator n = row->numerator(section);
    return row->order == 1 ? FirstOrderForm(n.b0, n.b1) : SecondOrderForm(section.q, n.b0, n.b1, n.b2);
}

SectionNumerator SectionNumeratorOf(int kind, const SectionValue& section) noexcept
{
    const ElementKindInfo* row = ElementKindAt(kind);
    return row ? row->numerator(section) : SectionNumerator{};
}

double SectionLevel(int kind, const SectionValue& section, double f) noexcept
{
    const ElementKindInfo* row = ElementKindAt(kind);
    if (!row)
        return NaN;
    const double magnitude = std::abs(row->response(section, f));
    return magnitude == 0.0 ? ZeroPowerLevel : 20.0 * std::log10(magnitude);
}

bool HasPhase(const ElementKindInfo& row, const SectionValue& section) noexcept
{
    return section.fo != 0.0 && !(row.usesQ && section.q == 0.0);
}

PhaseDelay RowPhaseDelay(const ElementKindInfo& row, const SectionValue& section, double f) noexcept
{
    const FactorAngles factors = row.phaseDelay(section, f);
    const double gain = RealAngle(section.h);  // H' of a notch has the sign of H
    // Each factor's angle is continuous from DC (the denominators' from 0, the numerators'
    // constant but for a notch's zero), so their sum is the phase a filter has, whatever the
    // frequencies it is read at.
    return {(gain + factors.angle) * DegreesPerRadian, factors.delay / (TwoPi * section.fo)};
}

PhaseDelay SectionPhaseDelay(int kind, const SectionValue& section, double f) noexcept
{
    const ElementKindInfo* row = ElementKindAt(kind);
    if (!row)
        return {0.0, 0.0};
    if (!HasPhase(*row, section))
        return {NaN, NaN};
    return RowPhaseDelay(*row, section, f);
}

double PrincipalPhase(double degrees) noexcept
{
    // What the remainder gives, without its division, within a turn and a half (each
    // subtraction is exact: Sterbenz).
    if (degrees > -180.0 && degrees <= 180.0)
        return degrees;
    if (degrees > 180.0 && degrees <= 540.0)
        return degrees - 360.0;
    if (degrees > -540.0 && degrees <= -180.0)
        return degrees + 360.0;
    const double r = std::remainder(degrees, 360.0);  // exact, in [-180, 180]
    return r <= -180.0 ? r + 360.0 : r;
}

}  // namespace zemplo
