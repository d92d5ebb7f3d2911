// The tolerance envelope of zemplo-calc --tolerance against its yardstick: a plain loop over
// each variant's closed-form |H|^2, min and max per frequency, one logarithm per point at
// the end. The yardstick is written here from the circuits' transfer functions, apart from
// the product code, and draws its variants the same way (nominal, corners, samples).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Network.h"
#include "Tolerance.h"

namespace {

using namespace zemplo;

constexpr double Absent = std::numeric_limits<double>::quiet_NaN();
constexpr int Samples = 1000;
constexpr int Columns = 428;  // the plot's columns, as zemplo-calc --sweep takes them

// The two cases: the first-order low-pass (R1 C1 vary, 1 % and 5 %) and the twin-T
// (all six vary, 1 % and 2 %), over the frequency range zemplo-calc frames for each.
struct Case {
    Circuit circuit;
    CircuitValues parts;
    Tolerances tolerances;
    double fmin, fmax;
};
Case CaseOf(int index)
{
    if (index == 0)
        return {Circuit::LowPass1, {1e3, Absent, Absent, 100e-9, Absent, Absent, Absent}, {0.01, 0.05}, 31.831, 79577.5};
    return {Circuit::TwinTNotch, TwinTParts({10e3, Absent, Absent, 10e-9, Absent, Absent, 1.0}), {0.01, 0.02}, 39.7887,
            63662.0};
}

std::vector<double> LogColumns(double fmin, double fmax)
{
    std::vector<double> f;
    for (int i = 0; i < Columns; ++i)
        f.push_back(fmin * std::pow(fmax / fmin, i / double(Columns - 1)));
    return f;
}

void BM_ToleranceEnvelope(benchmark::State& state)
{
    const Case c = CaseOf(int(state.range(0)));
    const std::vector<double> frequencies = LogColumns(c.fmin, c.fmax);
    for (auto _ : state)
        benchmark::DoNotOptimize(ToleranceEnvelope(c.circuit, c.parts, 0.0, c.tolerances, frequencies, Samples, 1));
}
BENCHMARK(BM_ToleranceEnvelope)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The yardstick's own generator: SplitMix64's published steps.
struct Draws {
    std::uint64_t state;
    double Next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return double((z ^ (z >> 31)) >> 11) * 0x1p-53;
    }
};

// |H|^2 in x = omega^2 of one variant: 1st-order low-pass 1 / (1 + (R C)^2 x); twin-T
// N = 1 + R3 (C1 + C2) s + C1 C2 R3 (R1 + R2) s^2 + C1 C2 C3 R1 R2 R3 s^3 over
// D = 1 + (C1 R3 + C2 (R1 + R2 + R3) + C3 R1) s
//       + (C1 C2 (R1 + R2) R3 + C1 C3 R1 R3 + C2 C3 R1 (R2 + R3)) s^2 + C1 C2 C3 R1 R2 R3 s^3.
void Yardstick(const Case& c, const std::vector<double>& x, std::vector<double>& low, std::vector<double>& high)
{
    const bool twinT = c.circuit == Circuit::TwinTNotch;
    std::vector<int> fields = twinT ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{0, 3};
    std::fill(low.begin(), low.end(), std::numeric_limits<double>::infinity());
    std::fill(high.begin(), high.end(), 0.0);
    auto variant = [&](const CircuitValues& p) {
        if (!twinT) {
            const double tau2 = (p[0] * p[3]) * (p[0] * p[3]);
            for (std::size_t k = 0; k < x.size(); ++k) {
                const double g = 1.0 / (1.0 + tau2 * x[k]);
                low[k] = std::min(low[k], g);
                high[k] = std::max(high[k], g);
            }
            return;
        }
        const double R1 = p[0], R2 = p[1], R3 = p[2], C1 = p[3], C2 = p[4], C3 = p[5];
        const double n1 = R3 * (C1 + C2), n2 = C1 * C2 * R3 * (R1 + R2), n3 = C1 * C2 * C3 * R1 * R2 * R3;
        const double d1 = C1 * R3 + C2 * (R1 + R2 + R3) + C3 * R1;
        const double d2 = C1 * C2 * (R1 + R2) * R3 + C1 * C3 * R1 * R3 + C2 * C3 * R1 * (R2 + R3), d3 = n3;
        // |D(j omega)|^2 = (1 - d2 x)^2 + x (d1 - d3 x)^2, expanded in x.
        const double e1 = d1 * d1 - 2.0 * d2, e2 = d2 * d2 - 2.0 * d1 * d3, e3 = d3 * d3;
        for (std::size_t k = 0; k < x.size(); ++k) {
            const double xk = x[k], a = 1.0 - n2 * xk, b = n1 - n3 * xk;
            const double g = (a * a + xk * (b * b)) / (((e3 * xk + e2) * xk + e1) * xk + 1.0);
            low[k] = std::min(low[k], g);
            high[k] = std::max(high[k], g);
        }
    };
    variant(c.parts);
    CircuitValues p = c.parts;
    auto tolerance = [&](int field) { return field < 3 ? c.tolerances.resistor : c.tolerances.capacitor; };
    for (unsigned corner = 0; corner < 1u << fields.size(); ++corner) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            p[fields[i]] = c.parts[fields[i]] * (corner >> i & 1 ? 1.0 + tolerance(fields[i]) : 1.0 - tolerance(fields[i]));
        variant(p);
    }
    Draws draws{1};
    for (int s = 0; s < Samples; ++s) {
        for (const int field : fields)
            p[field] = c.parts[field] * (1.0 + tolerance(field) * (2.0 * draws.Next() - 1.0));
        variant(p);
    }
    for (std::size_t k = 0; k < x.size(); ++k) {
        low[k] = 10.0 * std::log10(low[k]);
        high[k] = 10.0 * std::log10(high[k]);
    }
}

void BM_ToleranceYardstick(benchmark::State& state)
{
    const Case c = CaseOf(int(state.range(0)));
    std::vector<double> x;
    for (const double f : LogColumns(c.fmin, c.fmax))
        x.push_back((2.0 * M_PI * f) * (2.0 * M_PI * f));
    std::vector<double> low(x.size()), high(x.size());
    for (auto _ : state) {
        Yardstick(c, x, low, high);
        benchmark::DoNotOptimize(low.data());
        benchmark::DoNotOptimize(high.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ToleranceYardstick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
