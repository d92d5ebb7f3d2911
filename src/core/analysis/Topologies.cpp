#include "Topologies.h"

#include <array>
#include <cmath>
#include <limits>

#include "ElementTable.h"
#include "Units.h"

namespace zemplo {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
using Complex = std::complex<double>;
using Values = std::span<const double>;

bool AllPositive(Values values)
{
    for (double v : values)
        if (!(v > 0.0) || !std::isfinite(v))
            return false;
    return true;
}

NetlistElement Part(std::string_view name, PartType type, std::string a, std::string b, double value)
{
    return {std::string(name), type, {std::move(a), std::move(b)}, value};
}
NetlistElement Amp(std::string plus, std::string minus, std::string out)
{
    return {"U1", PartType::OpAmp, {std::move(plus), std::move(minus), std::move(out)}, 0.0};
}

constexpr PartType R = PartType::Resistor;
constexpr PartType C = PartType::Capacitor;

// A gain this close above 1 is 1 (the search's tie resolution).
constexpr double UnityGainTolerance = 1e-12;

bool ReachesAny(int, double, double) { return true; }
bool ReachesUnity(int, double h, double) { return !(std::fabs(h) > 1.0 + UnityGainTolerance); }
// The equal-component stage's gain is fixed by its Q (3 - 1/Q): it is asked for, never chosen.
bool ReachesNone(int, double, double) { return false; }

// RC into a buffer: R1 in→a, C1 a→0 (a low-pass) or C1 in→a, R1 a→0 (a high-pass).
constexpr TopologyPart BufferParts[] = {{"R1", R}, {"C1", C}};

std::span<const TopologyPart> BufferPartsOf(int) { return BufferParts; }

std::optional<SectionValues> BufferIdeal(int, Values v)
{
    if (!AllPositive(v))
        return std::nullopt;
    return SectionValues{1.0, 1.0 / (TwoPi * v[0] * v[1]), NaN, NaN};
}

Netlist BufferNetlist(int kind, Values v, const std::string& in, const std::string& out, const std::string& p)
{
    const std::string a = p + "a";
    if (kind == FirstOrderLowPass)
        return {Part("R1", R, in, a, v[0]), Part("C1", C, a, "0", v[1]), Amp(a, out, out)};
    return {Part("C1", C, in, a, v[1]), Part("R1", R, a, "0", v[0]), Amp(a, out, out)};
}

// Unity-gain Sallen–Key. Low-pass: R1 in→a, R2 a→b, C1 a→out, C2 b→0;
// 1 / (s²R1R2C1C2 + sC2(R1+R2) + 1). High-pass: C1 in→a, C2 a→b, R1 a→out, R2 b→0;
// s²R1R2C1C2 / (s²R1R2C1C2 + sR1(C1+C2) + 1).
constexpr TopologyPart SallenKeyParts[] = {{"R1", R}, {"R2", R}, {"C1", C}, {"C2", C}};

std::span<const TopologyPart> SallenKeyPartsOf(int) { return SallenKeyParts; }

std::optional<SectionValues> SallenKeyIdeal(int kind, Values v)
{
    if (!AllPositive(v))
        return std::nullopt;
    const double r1 = v[0], r2 = v[1], c1 = v[2], c2 = v[3];
    const double root = std::sqrt(r1 * r2 * c1 * c2);
    const double q = kind == SecondOrderLowPass ? root / (c2 * (r1 + r2)) : root / (r1 * (c1 + c2));
    return SectionValues{1.0, 1.0 / (TwoPi * root), q, NaN};
}

Netlist SallenKeyNetlist(int kind, Values v, const std::string& in, const std::string& out, const std::string& p)
{
    const std::string a = p + "a", b = p + "b";
    if (kind == SecondOrderLowPass)
        return {Part("R1", R, in, a, v[0]), Part("R2", R, a, b, v[1]), Part("C1", C, a, out, v[2]),
                Part("C2", C, b, "0", v[3]), Amp(b, out, out)};
    return {Part("C1", C, in, a, v[2]), Part("C2", C, a, b, v[3]), Part("R1", R, a, out, v[0]),
            Part("R2", R, b, "0", v[1]), Amp(b, out, out)};
}

// Equal-component Sallen–Key: R1 = R2 = R, C1 = C2 = C, gain K = 1 + R3/R4 from out to the
// inverting input (R3 out→m, R4 m→0); ωo = 1/RC, Q = 1/(3 − K), H = K.
constexpr TopologyPart EqualParts[] = {{"R1", R}, {"C1", C}, {"R3", R}, {"R4", R}};

std::span<const TopologyPart> EqualPartsOf(int) { return EqualParts; }

std::optional<SectionValues> EqualIdeal(int, Values v)
{
    if (!AllPositive(v))
        return std::nullopt;
    const double k = 1.0 + v[2] / v[3];
    if (!(k < 3.0))
        return std::nullopt;  // no damping left: it oscillates
    return SectionValues{k, 1.0 / (TwoPi * v[0] * v[1]), 1.0 / (3.0 - k), NaN};
}

Netlist EqualNetlist(int kind, Values v, const std::string& in, const std::string& out, const std::string& p)
{
    const std::string a = p + "a", b = p + "b", m = p + "m";
    Netlist n;
    if (kind == SecondOrderLowPass)
        n = {Part("R1", R, in, a, v[0]), Part("R2", R, a, b, v[0]), Part("C1", C, a, out, v[1]),
             Part("C2", C, b, "0", v[1])};
    else
        n = {Part("C1", C, in, a, v[1]), Part("C2", C, a, b, v[1]), Part("R1", R, a, out, v[0]),
             Part("R2", R, b, "0", v[0])};
    n.push_back(Part("R3", R, out, m, v[2]));
    n.push_back(Part("R4", R, m, "0", v[3]));
    n.push_back(Amp(b, m, out));
    return n;
}

// Multiple feedback, inverting; node a takes five admittances Y1 (in→a), Y2 (a→0),
// Y3 (a→m), Y4 (a→out), Y5 (m→out): H = −Y1Y3 / (Y5(Y1+Y2+Y3+Y4) + Y3Y4).
// Low-pass: Y1 = 1/R1, Y2 = sC1, Y3 = 1/R3, Y4 = 1/R2, Y5 = sC2;
//   −(R2/R1) / (s²R2R3C1C2 + sC2(R2+R3+R2R3/R1) + 1).
// High-pass: Y1 = sC1, Y2 = 1/R1, Y3 = sC3, Y4 = sC2, Y5 = 1/R2;
//   −(C1/C2)·s²R1R2C2C3 / (s²R1R2C2C3 + sR1(C1+C2+C3) + 1).
// Band-pass: Y1 = 1/R1, Y2 = 1/R2, Y3 = sC1, Y4 = sC2, Y5 = 1/R3; with Rp = R1‖R2,
//   −(sR3RpC1/R1) / (s²R3RpC1C2 + sRp(C1+C2) + 1), peak gain R3C1 / (R1(C1+C2)).
constexpr TopologyPart MfbLowParts[] = {{"R1", R}, {"R2", R}, {"R3", R}, {"C1", C}, {"C2", C}};
constexpr TopologyPart MfbHighParts[] = {{"R1", R}, {"R2", R}, {"C1", C}, {"C2", C}, {"C3", C}};
constexpr TopologyPart MfbBandParts[] = {{"R1", R}, {"R2", R}, {"R3", R}, {"C1", C}, {"C2", C}};
// The multiple-feedback band-pass reaches H0 < 2Q² only.
bool MfbReaches(int kind, double h, double q) { return kind != SecondOrderBandPass || std::fabs(h) < 2.0 * q * q; }

std::span<const TopologyPart> MfbPartsOf(int kind)
{
    return kind == SecondOrderLowPass ? std::span<const TopologyPart>(MfbLowParts)
           : kind == SecondOrderHighPass ? std::span<const TopologyPart>(MfbHighParts)
                                        : std::span<const TopologyPart>(MfbBandParts);
}

std::optional<SectionValues> MfbIdeal(int kind, Values v)
{
    if (!AllPositive(v))
        return std::nullopt;
    if (kind == SecondOrderLowPass) {
        const double r1 = v[0], r2 = v[1], r3 = v[2], c1 = v[3], c2 = v[4];
        const double root = std::sqrt(r2 * r3 * c1 * c2);
        return SectionValues{r2 / r1, 1.0 / (TwoPi * root), root / (c2 * (r2 + r3 + r2 * r3 / r1)), NaN};
    }
    if (kind == SecondOrderHighPass) {
        const double r1 = v[0], r2 = v[1], c1 = v[2], c2 = v[3], c3 = v[4];
        const double root = std::sqrt(r1 * r2 * c2 * c3);
        return SectionValues{c1 / c2, 1.0 / (TwoPi * root), root / (r1 * (c1 + c2 + c3)), NaN};
    }
    const double r1 = v[0], r2 = v[1], r3 = v[2], c1 = v[3], c2 = v[4];
    const double rp = r1 * r2 / (r1 + r2);
    const double root = std::sqrt(r3 * rp * c1 * c2);
    return SectionValues{r3 * c1 / (r1 * (c1 + c2)), 1.0 / (TwoPi * root), root / (rp * (c1 + c2)), NaN};
}

Netlist MfbNetlist(int kind, Values v, const std::string& in, const std::string& out, const std::string& p)
{
    const std::string a = p + "a", m = p + "m";
    Netlist n;
    if (kind == SecondOrderLowPass)
        n = {Part("R1", R, in, a, v[0]), Part("R2", R, a, out, v[1]), Part("R3", R, a, m, v[2]),
             Part("C1", C, a, "0", v[3]), Part("C2", C, m, out, v[4])};
    else if (kind == SecondOrderHighPass)
        n = {Part("C1", C, in, a, v[2]), Part("C2", C, a, out, v[3]), Part("C3", C, a, m, v[4]),
             Part("R1", R, a, "0", v[0]), Part("R2", R, m, out, v[1])};
    else
        n = {Part("R1", R, in, a, v[0]), Part("R2", R, a, "0", v[1]), Part("C1", C, a, m, v[3]),
             Part("C2", C, a, out, v[4]), Part("R3", R, m, out, v[2])};
    n.push_back(Amp("0", m, out));
    return n;
}

// First-order all-pass: R1 in→m, R2 = R1 m→out, R3 in→p, C1 p→0, + at p:
// (1 − sR3C1)/(1 + sR3C1).
constexpr TopologyPart AllPass1Parts[] = {{"R1", R}, {"R3", R}, {"C1", C}};

std::span<const TopologyPart> AllPass1PartsOf(int) { return AllPass1Parts; }

std::optional<SectionValues> AllPass1Ideal(int, Values v)
{
    if (!AllPositive(v))
        return std::nullopt;
    return SectionValues{1.0, 1.0 / (TwoPi * v[1] * v[2]), NaN, NaN};
}

Netlist AllPass1Netlist(int, Values v, const std::string& in, const std::string& out, const std::string& p)
{
    const std::string m = p + "m", q = p + "p";
    return {Part("R1", R, in, m, v[0]), Part("R2", R, m, out, v[0]), Part("R3", R, in, q, v[1]),
            Part("C1", C, q, "0", v[2]), Amp(q, m, out)};
}

// Second-order all-pass on one op-amp: R1 in→a, C1 a→m, C2 a→out, R3 m→out (the
// multiple-feedback band-pass without its shunt), and the + input at α = R5/(R4 + R5) of
// the input. With G1 = 1/R1, G3 = 1/R3:
//   H = (α s²C1C2 + s(αC1G1 + αG3(C1 + C2) − C1G1) + αG1G3) / (s²C1C2 + sG3(C1 + C2) + G1G3),
// an all-pass of gain α where α/(1 − α) = C1R3 / (2R1(C1 + C2)).
constexpr TopologyPart AllPass2Parts[] = {{"R1", R}, {"R3", R}, {"C1", C}, {"C2", C}, {"R4", R}, {"R5", R}};

std::span<const TopologyPart> AllPass2PartsOf(int) { return AllPass2Parts; }

std::optional<SectionValues> AllPass2Ideal(int, Values v)
{
    if (!AllPositive(v))
        return std::nullopt;
    const double g1 = 1.0 / v[0], g3 = 1.0 / v[1], c1 = v[2], c2 = v[3];
    const double alpha = v[5] / (v[4] + v[5]);
    const double root = std::sqrt(g1 * g3 * c1 * c2);
    const double b1 = alpha * c1 * g1 + alpha * g3 * (c1 + c2) - c1 * g1;
    SectionValues section{alpha, root / (TwoPi * c1 * c2), root / (g3 * (c1 + c2)), NaN};
    section.qz = alpha * root / -b1;
    return section;
}

Netlist AllPass2Netlist(int, Values v, const std::string& in, const std::string& out, const std::string& p)
{
    const std::string a = p + "a", m = p + "m", q = p + "p";
    return {Part("R1", R, in, a, v[0]), Part("C1", C, a, m, v[2]), Part("C2", C, a, out, v[3]),
            Part("R3", R, m, out, v[1]), Part("R4", R, in, q, v[4]), Part("R5", R, q, "0", v[5]), Amp(q, m, out)};
}

// Tow–Thomas: U1 a lossy integrator (R3 and C1 from its − input n1 to its output, the
// section's output v1), U2 an integrator (R2 = R1 from v1 to n2, C2 = C1 to v2), U3 an
// inverter (R4 = R5 = r), R1 from v3 back to n1. ωo = 1/(R1C1), Q = R3/R1.
// Band-pass: R6 from the input to n1: −(s/(R6C1)) / D, peak gain R3/R6.
// Notch: C3 from the input to n1 and R6 from the input to n2:
//   −(s²C3/C1 + 1/(R1R6C1²)) / D, so H∞ = C3/C1, ωn² = 1/(R1R6C1C3), H0 = R1/R6.
constexpr TopologyPart TowThomasBandParts[] = {{"R1", R}, {"C1", C}, {"R3", R}, {"R4", R}, {"R6", R}};
constexpr TopologyPart TowThomasNotchParts[] = {{"R1", R}, {"C1", C}, {"R3", R}, {"R4", R}, {"C3", C}, {"R6", R}};

std::span<const TopologyPart> TowThomasPartsOf(int kind)
{
    return kind == SecondOrderNotch ? std::span<const TopologyPart>(TowThomasNotchParts)
                                    : std::span<const TopologyPart>(TowThomasBandParts);
}

std::optional<SectionValues> TowThomasIdeal(int kind, Values v)
{
    if (!AllPositive(v))
        return std::nullopt;
    const double r1 = v[0], c1 = v[1], r3 = v[2];
    SectionValues section{NaN, 1.0 / (TwoPi * r1 * c1), r3 / r1, NaN};
    if (kind == SecondOrderBandPass) {
        section.h = r3 / v[4];
        return section;
    }
    const double c3 = v[4], r6 = v[5];
    section.fn = 1.0 / (TwoPi * std::sqrt(r1 * r6 * c1 * c3));
    section.h = section.fn > section.fo ? r1 / r6 : c3 / c1;  // as the element table means H
    return section;
}

Netlist TowThomasNetlist(int kind, Values v, const std::string& in, const std::string& out, const std::string& p)
{
    const std::string n1 = p + "a", n2 = p + "b", n3 = p + "c", v2 = p + "d", v3 = p + "e";
    Netlist n = {Part("R1", R, v3, n1, v[0]), Part("C1", C, n1, out, v[1]), Part("R3", R, n1, out, v[2]),
                 Part("R2", R, out, n2, v[0]), Part("C2", C, n2, v2, v[1]), Part("R4", R, v2, n3, v[3]),
                 Part("R5", R, n3, v3, v[3])};
    if (kind == SecondOrderBandPass) {
        n.push_back(Part("R6", R, in, n1, v[4]));
    } else {
        n.push_back(Part("C3", C, in, n1, v[4]));
        n.push_back(Part("R6", R, in, n2, v[5]));
    }
    NetlistElement u1 = Amp("0", n1, out), u2 = Amp("0", n2, v2), u3 = Amp("0", n3, v3);
    u2.name = "U2";
    u3.name = "U3";
    n.insert(n.end(), {u1, u2, u3});
    return n;
}

// Parts by index in each parts list above. Why each order holds is written beside it.
constexpr Walked Gain = Walked::Gain, Bandwidth = Walked::Bandwidth, Frequency = Walked::Frequency;

// fo = 1/(2πR1C1): the capacitor of a low-pass, the resistor of a high-pass (whose input
// part, C1, a divider may take).
SearchPlan BufferPlan(int kind)
{
    return kind == FirstOrderLowPass ? SearchPlan{{{{1, Frequency}}}, 1, 0} : SearchPlan{{{{0, Frequency}}}, 1, 1};
}
// Low-pass: fo/Q = (1/R1 + 1/R2)/(2πC1) without C2; fo in C2. High-pass: fo/Q =
// (C1 + C2)/(2πR2C1C2) without R1; fo in R1.
SearchPlan SallenKeyPlan(int kind)
{
    if (kind == SecondOrderLowPass)
        return {{{{2, Bandwidth}, {3, Frequency}}}, 2, 0};
    return {{{{1, Bandwidth}, {0, Frequency}}}, 2, 2};
}
// H = 1 + R3/R4 sets Q too; fo = 1/(2πR1C1).
SearchPlan EqualPlan(int) { return {{{{3, Gain}, {0, Frequency}}}, 2, -1}; }
SearchPlan MfbPlan(int kind)
{
    if (kind == SecondOrderLowPass)  // H = R2/R1; fo/Q = (1/R1 + 1/R2 + 1/R3)/(2πC1); fo in C2
        return {{{{0, Gain}, {2, Bandwidth}, {4, Frequency}}}, 3, -1};
    if (kind == SecondOrderHighPass)  // H = C1/C2; fo/Q = (C1 + C2 + C3)/(2πR2C2C3); fo in R1
        return {{{{2, Gain}, {1, Bandwidth}, {0, Frequency}}}, 3, -1};
    // fo/Q = (C1 + C2)/(2πR3C1C2); H = R3C1/(R1(C1 + C2)); fo in R2 through R1‖R2
    return {{{{2, Bandwidth}, {0, Gain}, {1, Frequency}}}, 3, -1};
}

// fo = 1/(2πR3C1); R1 sets nothing but the impedance.
SearchPlan AllPass1Plan(int) { return {{{{2, Frequency}}}, 1, -1}; }
// fo/Q = (C1 + C2)/(2πR3C1C2); fo then in R1; H = α in R5 for each R4, which sets α only.
SearchPlan AllPass2Plan(int) { return {{{{1, Bandwidth}, {0, Frequency}, {4, Walked::Every}, {5, Gain}}}, 4, -1}; }

// fo/Q = 1/(2πR3C1); fo = 1/(2πR1C1); the band-pass's gain R3/R6; the notch's H∞ = C3/C1,
// then fn in R6. R4 sets nothing but the impedance.
SearchPlan TowThomasPlan(int kind)
{
    if (kind == SecondOrderBandPass)
        return {{{{2, Bandwidth}, {0, Frequency}, {4, Gain}}}, 3, -1};
    return {{{{2, Bandwidth}, {0, Frequency}, {4, Walked::HighFrequencyGain}, {5, Walked::Notch}}}, 4, -1};
}

const std::array<TopologyInfo, TopologyCount> Table = {{
    {Topology::FirstOrderBuffer, "buffer", false, true, ReachesAny, BufferPartsOf, BufferIdeal, BufferNetlist,
     BufferPlan},
    {Topology::SallenKey, "sallen-key", false, true, ReachesUnity, SallenKeyPartsOf, SallenKeyIdeal,
     SallenKeyNetlist, SallenKeyPlan},
    {Topology::SallenKeyEqual, "sallen-key-equal", false, false, ReachesNone, EqualPartsOf, EqualIdeal,
     EqualNetlist, EqualPlan},
    {Topology::MultipleFeedback, "mfb", true, false, MfbReaches, MfbPartsOf, MfbIdeal, MfbNetlist, MfbPlan},
    {Topology::FirstOrderAllPass, "all-pass", false, true, ReachesAny, AllPass1PartsOf, AllPass1Ideal,
     AllPass1Netlist, AllPass1Plan},
    {Topology::SecondOrderAllPass, "all-pass", false, false, ReachesAny, AllPass2PartsOf, AllPass2Ideal,
     AllPass2Netlist, AllPass2Plan},
    {Topology::TowThomas, "biquad", true, false, ReachesAny, TowThomasPartsOf, TowThomasIdeal, TowThomasNetlist,
     TowThomasPlan},
}};

// Least squares by the normal equations, small and well scaled (frequencies normalised).
template <std::size_t N>
std::optional<std::array<double, N>> SolveNormal(const std::vector<std::array<double, N + 1>>& rows)
{
    std::array<std::array<double, N + 1>, N> m{};
    for (const auto& row : rows)
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t j = 0; j <= N; ++j)
                m[i][j] += row[i] * row[j];
    for (std::size_t k = 0; k < N; ++k) {
        std::size_t pivot = k;
        for (std::size_t r = k + 1; r < N; ++r)
            if (std::fabs(m[r][k]) > std::fabs(m[pivot][k]))
                pivot = r;
        if (!(std::fabs(m[pivot][k]) > 0.0))
            return std::nullopt;
        std::swap(m[k], m[pivot]);
        for (std::size_t r = k + 1; r < N; ++r) {
            const double f = m[r][k] / m[k][k];
            for (std::size_t c = k; c <= N; ++c)
                m[r][c] -= f * m[k][c];
        }
    }
    std::array<double, N> x{};
    for (std::size_t k = N; k-- > 0;) {
        double sum = m[k][N];
        for (std::size_t c = k + 1; c < N; ++c)
            sum -= m[k][c] * x[c];
        x[k] = sum / m[k][k];
    }
    return x;
}

}  // namespace

const TopologyInfo& TopologyAt(Topology topology) { return Table[std::size_t(topology)]; }

std::span<const TopologyInfo> Topologies() { return Table; }

bool Covers(const TopologyInfo& topology, int kind)
{
    for (const Topology t : ElementKindTopologies(kind))
        if (t == topology.id)
            return true;
    return false;
}

std::optional<IdentifiedSection> IdentifySection(int kind, const Netlist& netlist, std::string_view output,
                                                 double nearHz, const OpAmpModel& opAmp)
{
    if (!(nearHz > 0.0) || !std::isfinite(nearHz))
        return std::nullopt;
    const bool second = ElementKindOrder(kind) == 2;
    // H(s) = (b2 s² + b1 s + b0) / (s² + a1 s + a0), s normalised by 2π·nearHz; first order:
    // (b1 s + b0) / (s + a0). Each frequency gives a real and an imaginary equation.
    std::vector<std::array<double, 6>> rows2;
    std::vector<std::array<double, 4>> rows1;
    for (double ratio : {0.5, 1.0, 2.0}) {
        const auto h = NetlistResponse(netlist, output, nearHz * ratio, opAmp);
        if (!h)
            return std::nullopt;
        const Complex s(0.0, ratio);
        if (second) {
            // b2 s² + b1 s + b0 − H a1 s − H a0 = H s²
            const Complex c[6] = {s * s, s, 1.0, -*h * s, -*h, *h * s * s};
            rows2.push_back({c[0].real(), c[1].real(), c[2].real(), c[3].real(), c[4].real(), c[5].real()});
            rows2.push_back({c[0].imag(), c[1].imag(), c[2].imag(), c[3].imag(), c[4].imag(), c[5].imag()});
        } else {
            // b1 s + b0 − H a0 = H s
            const Complex c[4] = {s, 1.0, -*h, *h * s};
            rows1.push_back({c[0].real(), c[1].real(), c[2].real(), c[3].real()});
            rows1.push_back({c[0].imag(), c[1].imag(), c[2].imag(), c[3].imag()});
        }
    }
    constexpr double nan = NaN;
    double gain = nan;
    SectionValues values{nan, nan, nan, nan};
    if (second) {
        const auto x = SolveNormal<5>(rows2);
        if (!x)
            return std::nullopt;
        const auto [b2, b1, b0, a1, a0] = *x;
        if (!(a0 > 0.0) || !(a1 > 0.0))
            return std::nullopt;  // not a stable second-order section
        values.fo = nearHz * std::sqrt(a0);
        values.q = std::sqrt(a0) / a1;
        switch (kind) {
        case SecondOrderLowPass: gain = b0 / a0; break;
        case SecondOrderHighPass: gain = b2; break;
        case SecondOrderBandPass: gain = b1 / a1; break;
        case SecondOrderNotch:
            values.fn = nearHz * std::sqrt(b0 / b2);
            gain = values.fn > values.fo ? b0 / a0 : b2;
            values.qz = (b2 > 0.0 ? 1.0 : -1.0) * std::sqrt(b0 * b2) / -b1;  // which side its zeros lie
            break;
        default:  // the all-pass: its level everywhere, and its zeros' Q
            gain = b0 / a0;
            values.qz = (b2 > 0.0 ? 1.0 : -1.0) * std::sqrt(b0 * b2) / -b1;
            break;
        }
    } else {
        const auto x = SolveNormal<3>(rows1);
        if (!x)
            return std::nullopt;
        const auto [b1, b0, a0] = *x;
        if (!(a0 > 0.0))
            return std::nullopt;
        values.fo = nearHz * a0;
        gain = kind == FirstOrderHighPass ? b1 : b0 / a0;
    }
    values.h = std::fabs(gain);
    return IdentifiedSection{values, gain < 0.0};
}

}  // namespace zemplo
