#include "Tolerance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Network.h"
#include "Units.h"

namespace zemplo {

std::uint64_t SplitMix64::Next()
{
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

double SplitMix64::Uniform() { return double(Next() >> 11) * 0x1p-53; }

namespace {

using Polynomial = std::array<double, 4>;  // in s, lowest power first: an RC network here has at most 3 capacitors

double Part(const CircuitValues& parts, Field field) { return parts[static_cast<int>(field)]; }

// N(s) and D(s) of a ladder, H = N / D: the network analysis's walk back from the open
// output (see LadderTransfer) with polynomials in place of complex numbers. Every
// coefficient is a sum of products of parts: nothing cancels.
void LadderPolynomials(const CircuitNetwork& ladder, const CircuitValues& parts, double Rs, Polynomial& n, Polynomial& d)
{
    Polynomial v{1.0}, i{}, w{1.0};
    auto timesS = [](const Polynomial& p, double value) { return Polynomial{0.0, value * p[0], value * p[1], value * p[2]}; };
    for (int b = ladder.branchCount - 1; b >= 0; --b) {
        const Branch& branch = ladder.branches[b];
        const double value = Part(parts, branch.part);
        if (std::isnan(value))
            continue;  // the absent optional load
        if (branch.to != NetworkGround && IsCapacitor(branch.part)) {
            const Polynomial sv = timesS(v, value);
            for (std::size_t k = 0; k < v.size(); ++k)
                v[k] = sv[k] + i[k];
            i = timesS(i, value);
            w = timesS(w, value);
        } else if (branch.to != NetworkGround) {
            for (std::size_t k = 0; k < v.size(); ++k)
                v[k] += value * i[k];
        } else if (IsCapacitor(branch.part)) {
            const Polynomial sv = timesS(v, value);
            for (std::size_t k = 0; k < i.size(); ++k)
                i[k] += sv[k];
        } else {
            for (std::size_t k = 0; k < i.size(); ++k)
                i[k] += v[k] / value;
        }
    }
    for (std::size_t k = 0; k < v.size(); ++k)
        v[k] += Rs * i[k];
    n = w;
    d = v;
}

// The twin-T as built (nodes as in its catalogue row) behind Rs, solved symbolically:
//   N = 1 + R3 (C1 + C2) s + C1 C2 R3 (R1 + R2) s^2 + C1 C2 C3 R1 R2 R3 s^3
//   D = 1 + [C1 (R3 + Rs) + C2 (R1 + R2 + R3 + Rs) + C3 (R1 + Rs)] s
//         + [C1 C2 (R1 + R2)(R3 + Rs) + C1 C3 (R1 R3 + R1 Rs + R3 Rs) + C2 C3 (R1 R2 + R1 R3 + R2 Rs + R3 Rs)] s^2
//         + C1 C2 C3 [R1 R2 R3 + Rs (R1 R2 + R1 R3 + R2 R3)] s^3
void TwinTPolynomials(const CircuitValues& parts, double Rs, Polynomial& n, Polynomial& d)
{
    const double R1 = Part(parts, Field::R1), R2 = Part(parts, Field::R2), R3 = Part(parts, Field::R3);
    const double C1 = Part(parts, Field::C1), C2 = Part(parts, Field::C2), C3 = Part(parts, Field::C3);
    const double C12 = C1 * C2, C123 = C12 * C3;
    n = {1.0, R3 * (C1 + C2), C12 * R3 * (R1 + R2), C123 * (R1 * R2 * R3)};
    d = {1.0, C1 * (R3 + Rs) + C2 * (((R1 + R2) + R3) + Rs) + C3 * (R1 + Rs),
         C12 * ((R1 + R2) * (R3 + Rs)) + (C1 * C3) * ((R1 * R3 + R1 * Rs) + R3 * Rs) +
             (C2 * C3) * (((R1 * R2 + R1 * R3) + R2 * Rs) + R3 * Rs),
         C123 * (R1 * R2 * R3 + Rs * ((R1 * R2 + R1 * R3) + R2 * R3))};
}

}  // namespace

std::optional<SquaredMagnitude> ClosedFormSquaredMagnitude(Circuit circuit, const CircuitValues& parts, double Rs)
{
    const CircuitInfo* info = CircuitAt(static_cast<int>(circuit));
    if (!info)
        return std::nullopt;
    for (const Field part : NetworkParts(circuit)) {
        const double value = Part(parts, part);
        if (value == 0.0 || (std::isnan(value) && OptionalLoad(circuit) != part))
            return std::nullopt;
    }
    Polynomial n{}, d{};
    if (info->topology.IsLadder())
        LadderPolynomials(info->topology, parts, Rs, n, d);
    else
        TwinTPolynomials(parts, Rs, n, d);

    SquaredMagnitude m;
    // N(j omega) = (n0 - n2 x) + j omega (n1 - n3 x).
    m.even = {n[0], -n[2]};
    m.odd = {n[1], -n[3]};
    m.numeratorCancels = (n[0] != 0.0 && n[2] != 0.0) || (n[1] != 0.0 && n[3] != 0.0);
    // D(j omega) D(-j omega): the coefficient of x^k is the sum of (-1)^(i-k) d_i d_(2k-i).
    for (int k = 0; k < 4; ++k) {
        double sum = 0.0;
        for (int i = std::max(0, 2 * k - 3); i <= std::min(3, 2 * k); ++i)
            sum += ((i - k) % 2 == 0 ? 1.0 : -1.0) * (d[i] * d[2 * k - i]);
        m.denominator[k] = sum;
    }
    return m;
}

namespace {

// The screen: the closed form picks, at each frequency, the few variants that can give the
// lowest and the highest level, and only those are evaluated as the network analysis
// evaluates them, so that the envelope is that of the analysis to the last bit. Both the
// closed form and the analysis stray from the true |H|^2 by a few roundoffs of the size of
// its terms (the sums of their magnitudes in the twin-T's numerator, near the notch); the
// margin allows this many roundoffs.
constexpr double ErrorMargin = 4096.0 * 0x1p-53;
// Where more variants than this lie within the margin of an extreme (a flat stretch where
// every variant gives the same level), the frequency is evaluated over every variant.
constexpr std::size_t MaxCandidates = 8;
// |H|^2 the screen trusts: far from overflow and underflow.
constexpr double SmallestSquare = 1e-100, LargestSquare = 1e100;

struct Candidate {
    double low, high;  // the bounds of its |H|^2
    CircuitValues parts;
};

struct Screen {
    static constexpr std::size_t Block = 16;  // frequencies tested at once
    std::vector<double> x;                     // omega^2
    // The nodal solve's loss (the twin-T) times ErrorMargin: the loss grows with the spread of
    // the admittances, the largest over the smallest of 1/R and omega C over the box (and 1/Rs).
    std::vector<double> margin;
    std::vector<double> lowestHigh, highestLow;  // min over variants of the upper bounds, max of the lower
    // The same within the range the screen trusts: a level beyond them is clearly no extreme
    // and clearly trusted.
    std::vector<double> blockBelow, blockAbove;
    // The twin-T's margin over every variant in the box, as factors of |H|^2: its level is
    // within g (1 -/+ c) wherever the numerator cannot vanish (nothing there: -inf and inf).
    std::vector<double> shrink, grow;
    std::vector<std::vector<Candidate>> minimum, maximum;
    std::vector<char> everyVariant;            // the screen gave up here

    // The shape of a variant's |H|^2: the twin-T's margin takes the nodal solve's loss; a
    // ladder's polynomials often stop short of the third power (a zero coefficient adds an
    // exact zero, so leaving it out keeps the bits).
    struct Form {
        bool nodal;
        int degree;     // of the denominator: 1, 2 or 3
        bool constant;  // the numerator's A and B have no x term
    };
    static Form FormOf(const SquaredMagnitude& m, bool nodal)
    {
        if (nodal)
            return {true, 3, false};
        const auto& d = m.denominator;
        return {false, d[3] != 0.0 ? 3 : d[2] != 0.0 ? 2 : 1, m.even[1] == 0.0 && m.odd[1] == 0.0};
    }

    static double Abs(double v) { return std::abs(v); }
#if defined(__SSE2__)
    static __m128d Abs(__m128d v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); }
#endif

    // |H|^2 of a variant and its margin at x (one point or the lanes of several: the same
    // operations in the same order, so the same bits).
    template <Form F, class T>
    void Square(const SquaredMagnitude& m, T xk, T marginK, T& g, T& e) const
    {
        const auto& d = m.denominator;
        T denominator;
        if constexpr (F.degree == 3)
            denominator = ((d[3] * xk + d[2]) * xk + d[1]) * xk + d[0];
        else if constexpr (F.degree == 2)
            denominator = (d[2] * xk + d[1]) * xk + d[0];
        else
            denominator = d[1] * xk + d[0];
        const T inverse = 1.0 / denominator;
        if constexpr (F.constant) {
            g = (m.even[0] * m.even[0] + xk * (m.odd[0] * m.odd[0])) * inverse;
            e = ErrorMargin * g;
        } else {
            const T s = m.even[1] * xk, t = m.odd[1] * xk;
            const T a = m.even[0] + s, b = m.odd[0] + t;
            const T numerator = a * a + xk * (b * b);
            g = numerator * inverse;
            if constexpr (F.nodal) {
                // The numerator's terms by their magnitudes (|e1 x| = |e1| x: x >= 0): near
                // the notch they cancel.
                const T p = std::abs(m.even[0]) + Abs(s), q = std::abs(m.odd[0]) + Abs(t);
                e = (marginK * inverse) * ((p * p + xk * (q * q)) + numerator);
            } else {
                e = ErrorMargin * g;
            }
        }
    }

    void Include(const SquaredMagnitude& m, const CircuitValues& parts, bool nodal)
    {
        const Form form = FormOf(m, nodal);
        if (form.nodal)
            return Include<Form{true, 3, false}>(m, parts);
        switch (form.degree * 2 + form.constant) {
        case 2: return Include<Form{false, 1, false}>(m, parts);
        case 3: return Include<Form{false, 1, true}>(m, parts);
        case 4: return Include<Form{false, 2, false}>(m, parts);
        case 5: return Include<Form{false, 2, true}>(m, parts);
        case 6: return Include<Form{false, 3, false}>(m, parts);
        default: return Include<Form{false, 3, true}>(m, parts);
        }
    }

    // One pass over the frequencies, a block at a time: a block where the variant is
    // clearly no extreme at any point (as nearly every one is) is passed over with one test;
    // in the others each point is computed again and the rare one that may be an extreme (or
    // that the screen cannot judge) is judged the slow way.
    template <Form F>
    void Include(const SquaredMagnitude& m, const CircuitValues& parts)
    {
        const std::size_t count = x.size();
        const double *xs = x.data(), *margins = margin.data(), *below = lowestHigh.data(), *above = highestLow.data();
        for (std::size_t start = 0; start < count; start += Block) {
            const std::size_t end = std::min(count, start + Block);
            if (end - start == Block && BlockClear<F>(m, start))
                continue;
            for (std::size_t k = start; k < end; ++k) {
                double g, e;
                Square<F>(m, xs[k], margins[k], g, e);
                const bool clear = (g - e > below[k]) & (g + e < above[k]) & (g >= SmallestSquare) &
                                   (g <= LargestSquare) & (e <= 0.25 * g);
                if (!clear)
                    Judge(k, g, e, parts);
            }
        }
    }

#if defined(__SSE2__)
    // Two frequencies at once in SSE2's lanes (a GCC and Clang vector type, whose arithmetic
    // is the scalar one lane by lane); the tests stay in the lanes until the block's end.
    template <Form F>
    bool BlockClear(const SquaredMagnitude& m, std::size_t start) const
    {
        __m128d clear = _mm_castsi128_pd(_mm_set1_epi64x(-1));
        for (std::size_t k = start; k < start + Block; k += 2) {
            __m128d g, e;
            Square<F>(m, _mm_loadu_pd(x.data() + k), _mm_loadu_pd(margin.data() + k), g, e);
            // The bounds clamped to the trusted range: what passes them is trusted too; e <= g / 4
            // holds of itself (and of the twin-T's box margin, see BoundTwinTMargin).
            const __m128d below = _mm_loadu_pd(blockBelow.data() + k), above = _mm_loadu_pd(blockAbove.data() + k);
            if constexpr (F.nodal) {
                // The box's margin in place of the variant's (which is then not computed).
                clear = _mm_and_pd(clear, _mm_cmpgt_pd(_mm_mul_pd(g, _mm_loadu_pd(shrink.data() + k)), below));
                clear = _mm_and_pd(clear, _mm_cmplt_pd(_mm_mul_pd(g, _mm_loadu_pd(grow.data() + k)), above));
            } else {
                clear = _mm_and_pd(clear, _mm_cmpgt_pd(_mm_sub_pd(g, e), below));
                clear = _mm_and_pd(clear, _mm_cmplt_pd(_mm_add_pd(g, e), above));
            }
        }
        return _mm_movemask_pd(clear) == 3;
    }
#else
    template <Form F>
    bool BlockClear(const SquaredMagnitude& m, std::size_t start) const
    {
        bool clear = true;
        for (std::size_t k = start; k < start + Block; ++k) {
            double g, e;
            Square<F>(m, x[k], margin[k], g, e);
            if constexpr (F.nodal)
                clear &= (g * shrink[k] > blockBelow[k]) & (g * grow[k] < blockAbove[k]);
            else
                clear &= (g - e > blockBelow[k]) & (g + e < blockAbove[k]);
        }
        return clear;
    }
#endif

    // shrink and grow for the twin-T from its numerator at the box's corners (`low`, `high`):
    // each coefficient is a sum of products of parts, least at one corner and greatest at
    // the other. A corner without a closed form (a required part missing, or one that
    // underflows to 0 at its lower end) gives no bound: every block is then judged by each
    // variant's own margin. Where the numerator cannot vanish over the box, the variant's margin
    // e = M (|A| + |B| terms + N) / D is at most c g with c = M (1 + max |..| / min N): then
    // g (1 - c) > bound implies g - e > bound, and so on. The allowances cover the roundings
    // of these bounds and of samples that stray an ulp beyond the box.
    void BoundTwinTMargin(const std::optional<SquaredMagnitude>& lowCorner,
                          const std::optional<SquaredMagnitude>& highCorner)
    {
        constexpr double Epsilon = 0x1p-53;
        const double infinity = std::numeric_limits<double>::infinity();
        shrink.assign(x.size(), -infinity);
        grow.assign(x.size(), infinity);
        if (!lowCorner || !highCorner)
            return;
        const SquaredMagnitude& low = *lowCorner;
        const SquaredMagnitude& high = *highCorner;
        const auto lo = [](double a, double b) { return std::min(a, b); };
        const auto hi = [](double a, double b) { return std::max(a, b); };
        const double e0[2] = {lo(low.even[0], high.even[0]), hi(low.even[0], high.even[0])};
        const double e1[2] = {lo(low.even[1], high.even[1]), hi(low.even[1], high.even[1])};
        const double o0[2] = {lo(low.odd[0], high.odd[0]), hi(low.odd[0], high.odd[0])};
        const double o1[2] = {lo(low.odd[1], high.odd[1]), hi(low.odd[1], high.odd[1])};
        const double pe0 = hi(std::abs(e0[0]), std::abs(e0[1])), pe1 = hi(std::abs(e1[0]), std::abs(e1[1]));
        const double po0 = hi(std::abs(o0[0]), std::abs(o0[1])), po1 = hi(std::abs(o1[0]), std::abs(o1[1]));
        // How far an interval of A or B keeps from 0 (0 where it may vanish).
        const auto distance = [](double from, double to) { return from > 0.0 ? from : to < 0.0 ? -to : 0.0; };
        for (std::size_t k = 0; k < x.size(); ++k) {
            const double xk = x[k];
            if (!std::isfinite(xk) || !std::isfinite(margin[k]))
                continue;
            const double p = pe0 + pe1 * xk, q = po0 + po1 * xk;  // |A| and |B| at most
            const double slackA = 64.0 * Epsilon * p, slackB = 64.0 * Epsilon * q;
            const double a = distance(e0[0] + e1[0] * xk - slackA, e0[1] + e1[1] * xk + slackA);
            const double b = distance(o0[0] + o1[0] * xk - slackB, o0[1] + o1[1] * xk + slackB);
            const double least = (a * a + xk * (b * b)) * (1.0 - 64.0 * Epsilon);
            const double most = (p * p + xk * (q * q)) * (1.0 + 64.0 * Epsilon);
            const double c = margin[k] * (1.0 + most / least) * (1.0 + 1e-6) + 64.0 * Epsilon;
            if (c <= 0.2) {
                shrink[k] = 1.0 - c;
                grow[k] = 1.0 + c;
            }
        }
    }

    void Judge(std::size_t k, double g, double error, const CircuitValues& parts)
    {
        JudgeBounds(k, g, error, parts);
        blockBelow[k] = std::max(lowestHigh[k], SmallestSquare);
        blockAbove[k] = std::min(highestLow[k], LargestSquare);
    }

    void JudgeBounds(std::size_t k, double g, double error, const CircuitValues& parts)
    {
        if (everyVariant[k])
            return;
        if (!(g >= SmallestSquare && g <= LargestSquare && error <= 0.25 * g))
            return GiveUp(k);
        const double low = g - error, high = g + error;
        if (low <= lowestHigh[k] &&
            Add(minimum[k], lowestHigh[k], {low, high, parts}, &Candidate::low, &Candidate::high, std::less<>()))
            return GiveUp(k);
        if (high >= highestLow[k] &&
            Add(maximum[k], highestLow[k], {low, high, parts}, &Candidate::high, &Candidate::low, std::greater<>()))
            return GiveUp(k);
    }

    // Every variant is evaluated at k; the bounds then keep the fast pass from stopping there.
    void GiveUp(std::size_t k)
    {
        everyVariant[k] = 1;
        lowestHigh[k] = -std::numeric_limits<double>::infinity();
        highestLow[k] = std::numeric_limits<double>::infinity();
        blockBelow[k] = SmallestSquare;
        blockAbove[k] = LargestSquare;
    }

    // A variant that may be the extreme: `near` is its bound on the extreme's side, `far` on
    // the other; `limit` the extreme's far bound so far (beyond which no later variant can
    // be the extreme). True when there are too many.
    template <class Beyond>
    static bool Add(std::vector<Candidate>& list, double& limit, const Candidate& candidate, double Candidate::*near,
                    double Candidate::*far, Beyond beyond)
    {
        if (beyond(candidate.*far, limit)) {
            limit = candidate.*far;
            std::erase_if(list, [&](const Candidate& c) { return beyond(limit, c.*near); });
        }
        // Copies of one variant (corners that coincide) give one level.
        if (std::ranges::none_of(list, [&](const Candidate& c) { return c.parts == candidate.parts; }))
            list.push_back(candidate);
        return list.size() > MaxCandidates;
    }
};

}  // namespace

LevelEnvelope ToleranceEnvelope(Circuit circuit, const CircuitValues& parts, double Rs, Tolerances tolerances,
                                std::span<const double> frequencies, int samples, std::uint64_t seed)
{
    struct Varying {
        int field;
        double nominal, tolerance;
    };
    std::vector<Varying> varying;
    bool positive = Rs >= 0.0 && std::isfinite(Rs);
    for (const Field part : NetworkParts(circuit)) {
        const int i = static_cast<int>(part);
        const double tolerance = IsResistor(part) ? tolerances.resistor : tolerances.capacitor;
        if (!std::isnan(parts[i]) && tolerance > 0.0)
            varying.push_back({i, parts[i], tolerance});
        if (!std::isnan(parts[i]) && !(parts[i] > 0.0 && std::isfinite(parts[i])))
            positive = false;
        if (tolerance >= 1.0)
            positive = false;
    }

    // Every variant in turn: the nominal parts, every corner of the box, the samples. When
    // no part varies they are all the nominal parts, whose level is the envelope.
    auto forEachVariant = [&](auto&& visit) {
        visit(parts);
        if (varying.empty())
            return;
        CircuitValues variant = parts;
        const std::uint64_t corners = std::uint64_t{1} << varying.size();
        for (std::uint64_t corner = 0; corner < corners; ++corner) {
            for (std::size_t i = 0; i < varying.size(); ++i) {
                const Varying& v = varying[i];
                variant[v.field] = v.nominal * (corner >> i & 1 ? 1.0 + v.tolerance : 1.0 - v.tolerance);
            }
            visit(variant);
        }
        SplitMix64 random(seed);
        for (int sample = 0; sample < samples; ++sample) {
            for (const Varying& v : varying)
                variant[v.field] = v.nominal * (1.0 + v.tolerance * (2.0 * random.Uniform() - 1.0));
            visit(variant);
        }
    };

    const std::size_t count = frequencies.size();
    const double infinity = std::numeric_limits<double>::infinity();
    LevelEnvelope envelope{std::vector<double>(count, infinity), std::vector<double>(count, -infinity)};
    auto include = [&](std::size_t k, double level) {
        // A NaN level is passed over.
        if (level < envelope.minDb[k])
            envelope.minDb[k] = level;
        if (level > envelope.maxDb[k])
            envelope.maxDb[k] = level;
    };

    // With parts that are all positive, the network is an RC network and the closed form
    // screens; otherwise every variant is evaluated at every frequency.
    Screen screen;
    screen.everyVariant.assign(count, positive ? 0 : 1);
    if (positive) {
        screen.x.resize(count);
        screen.lowestHigh.assign(count, infinity);
        screen.highestLow.assign(count, -infinity);
        screen.blockBelow.assign(count, infinity);
        screen.blockAbove.assign(count, -infinity);
        screen.minimum.resize(count);
        screen.maximum.resize(count);
        const bool nodal = !CircuitOf(circuit).topology.IsLadder();
        double conductanceMin = Rs > 0.0 ? 1.0 / Rs : infinity, conductanceMax = Rs > 0.0 ? 1.0 / Rs : 0.0;
        double capacitanceMin = infinity, capacitanceMax = 0.0;
        for (const Field part : NetworkParts(circuit)) {
            const double value = parts[static_cast<int>(part)];
            if (std::isnan(value))
                continue;
            const double t = IsResistor(part) ? tolerances.resistor : tolerances.capacitor;
            const double low = value * (1.0 - t), high = value * (1.0 + t);
            if (IsResistor(part)) {
                conductanceMin = std::min(conductanceMin, 1.0 / high);
                conductanceMax = std::max(conductanceMax, 1.0 / low);
            } else {
                capacitanceMin = std::min(capacitanceMin, low);
                capacitanceMax = std::max(capacitanceMax, high);
            }
        }
        screen.margin.assign(count, ErrorMargin);
        for (std::size_t k = 0; k < count; ++k) {
            const double omega = TwoPi * frequencies[k];
            screen.x[k] = omega * omega;
            const double spread = nodal ? std::max(conductanceMax, omega * capacitanceMax) /
                                              std::min(conductanceMin, omega * capacitanceMin)
                                        : 1.0;
            screen.margin[k] = ErrorMargin * spread;
            if (!std::isfinite(screen.x[k]) || !(spread < infinity))
                screen.GiveUp(k);
        }
        if (nodal) {
            CircuitValues low = parts, high = parts;
            for (const Varying& v : varying) {
                low[v.field] = v.nominal * (1.0 - v.tolerance);
                high[v.field] = v.nominal * (1.0 + v.tolerance);
            }
            screen.BoundTwinTMargin(ClosedFormSquaredMagnitude(circuit, low, Rs),
                                    ClosedFormSquaredMagnitude(circuit, high, Rs));
        }
        forEachVariant([&](const CircuitValues& variant) {
            const std::optional<SquaredMagnitude> m = ClosedFormSquaredMagnitude(circuit, variant, Rs);
            if (!m) {
                for (std::size_t k = 0; k < count; ++k)
                    screen.GiveUp(k);
            }
            else
                screen.Include(*m, variant, nodal);
        });
        // The few that may be extreme, as the analysis gives them. Each must lie within its
        // bounds (allowing for the rounding of the logarithm); where one does not, the
        // screen's premise failed and every variant is evaluated.
        for (std::size_t k = 0; k < count; ++k) {
            if (screen.everyVariant[k])
                continue;
            const double f = frequencies[k];
            auto exact = [&](const Candidate& c) {
                const double level = NetworkLevel(circuit, c.parts, Rs, f);
                const double square = std::pow(10.0, level / 10.0);
                const double slack = 64.0 * 0x1p-53 * (1.0 + std::abs(level));
                if (!(square >= c.low * (1.0 - slack) && square <= c.high * (1.0 + slack)))
                    screen.everyVariant[k] = 1;
                include(k, level);
            };
            for (const Candidate& c : screen.minimum[k])
                exact(c);
            for (const Candidate& c : screen.maximum[k])
                exact(c);
            if (screen.everyVariant[k]) {
                envelope.minDb[k] = infinity;
                envelope.maxDb[k] = -infinity;
            }
        }
    }

    if (std::ranges::find(screen.everyVariant, 1) != screen.everyVariant.end()) {
        std::vector<std::size_t> every;
        for (std::size_t k = 0; k < count; ++k)
            if (screen.everyVariant[k])
                every.push_back(k);
        forEachVariant([&](const CircuitValues& variant) {
            for (const std::size_t k : every)
                include(k, NetworkLevel(circuit, variant, Rs, frequencies[k]));
        });
    }

    for (std::size_t k = 0; k < count; ++k) {
        if (envelope.minDb[k] == infinity) {  // no variant gave a number
            envelope.minDb[k] = std::numeric_limits<double>::quiet_NaN();
            envelope.maxDb[k] = std::numeric_limits<double>::quiet_NaN();
        }
    }
    return envelope;
}

}  // namespace zemplo
