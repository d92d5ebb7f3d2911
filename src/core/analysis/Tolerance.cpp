#include "Tolerance.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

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
    std::vector<double> x;                     // omega^2
    // The nodal solve's loss (the twin-T): it grows with the spread of the admittances, the
    // largest over the smallest of 1/R and omega C over the box (and 1/Rs).
    std::vector<double> spread;
    std::vector<double> lowestHigh, highestLow;  // min over variants of the upper bounds, max of the lower
    std::vector<std::vector<Candidate>> minimum, maximum;
    std::vector<char> everyVariant;            // the screen gave up here

    std::vector<double> square, error;  // of the variant at hand, per frequency

    // Two passes: |H|^2 and its margin at every frequency without a branch, then the rare
    // variant that may be an extreme (or that the screen cannot judge) the slow way.
    // Two passes: |H|^2 and its margin at every frequency without a branch, then the rare
    // variant that may be an extreme (or that the screen cannot judge) the slow way.
    template <bool Nodal>
    void Include(const SquaredMagnitude& m, const CircuitValues& parts)
    {
        const std::size_t count = x.size();
        double *g = square.data(), *e = error.data();
        for (std::size_t k = 0; k < count; ++k) {
            const double xk = x[k];
            const double inverse = 1.0 / m.Denominator(xk);
            g[k] = m.Numerator(xk) * inverse;
            if constexpr (Nodal) {
                const double a = std::abs(m.even[0]) + std::abs(m.even[1]) * xk;
                const double b = std::abs(m.odd[0]) + std::abs(m.odd[1]) * xk;
                e[k] = (ErrorMargin * spread[k]) * ((a * a + xk * (b * b)) * inverse + g[k]);
            } else {
                e[k] = ErrorMargin * g[k];
            }
        }
        // Blocks that need no judging are passed over with one test, without a branch per point.
        const double *below = lowestHigh.data(), *above = highestLow.data();
        auto clear = [&](std::size_t k) {
            return (g[k] - e[k] > below[k]) & (g[k] + e[k] < above[k]) & (g[k] >= SmallestSquare) &
                   (g[k] <= LargestSquare) & (e[k] <= 0.25 * g[k]);
        };
        constexpr std::size_t Block = 16;
        for (std::size_t start = 0; start < count; start += Block) {
            const std::size_t end = std::min(count, start + Block);
            bool allClear = true;
            for (std::size_t k = start; k < end; ++k)
                allClear &= clear(k);
            if (allClear)
                continue;
            for (std::size_t k = start; k < end; ++k) {
                if (!clear(k))
                    Judge(k, g[k], e[k], parts);
            }
        }
    }

    void Judge(std::size_t k, double g, double error, const CircuitValues& parts)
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
        screen.minimum.resize(count);
        screen.maximum.resize(count);
        screen.square.resize(count);
        screen.error.resize(count);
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
        screen.spread.assign(count, 1.0);
        for (std::size_t k = 0; k < count; ++k) {
            const double omega = TwoPi * frequencies[k];
            screen.x[k] = omega * omega;
            if (nodal)
                screen.spread[k] = std::max(conductanceMax, omega * capacitanceMax) /
                                   std::min(conductanceMin, omega * capacitanceMin);
            if (!std::isfinite(screen.x[k]) || !(screen.spread[k] < infinity))
                screen.GiveUp(k);
        }
        forEachVariant([&](const CircuitValues& variant) {
            const std::optional<SquaredMagnitude> m = ClosedFormSquaredMagnitude(circuit, variant, Rs);
            if (!m) {
                for (std::size_t k = 0; k < count; ++k)
                    screen.GiveUp(k);
            }
            else if (nodal)
                screen.Include<true>(*m, variant);
            else
                screen.Include<false>(*m, variant);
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
