#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Cascade30.h"
#include "Design.h"
#include "Realization.h"
#include "Synthesis.h"

namespace {

using namespace zemplo;

// A design from the command line should answer within a few seconds even in the hardest
// case the series allow: four free parts of E192 (1345 values each, 3.3e12 combinations).
void RunDesign(benchmark::State& state, Circuit circuit, double fo, double q, ESeries series, CircuitValues fixed)
{
    DesignRequest request;
    request.circuit = circuit;
    request.frequency = fo;
    request.q = q;
    request.SetSeries(series);
    request.fixed = fixed;
    for (auto _ : state)
        benchmark::DoNotOptimize(DesignCircuit(request));
}

constexpr double NoQ = std::numeric_limits<double>::quiet_NaN();

void BM_DesignLowPassE24(benchmark::State& state)
{
    RunDesign(state, Circuit::LowPass2, 1000.0, 0.3, ESeries::E24, DesignRequest::NoValues());
}
BENCHMARK(BM_DesignLowPassE24)->Unit(benchmark::kMillisecond);

void BM_DesignLowPassE192(benchmark::State& state)
{
    RunDesign(state, Circuit::LowPass2, 1000.0, 0.3, ESeries::E192, DesignRequest::NoValues());
}
BENCHMARK(BM_DesignLowPassE192)->Unit(benchmark::kMillisecond);

void BM_DesignBandPassNoQE192(benchmark::State& state)
{
    RunDesign(state, Circuit::BandPass2, 1234.0, NoQ, ESeries::E192, DesignRequest::NoValues());
}
BENCHMARK(BM_DesignBandPassNoQE192)->Unit(benchmark::kMillisecond);

void BM_DesignHighPassThreeFreeNoQE192(benchmark::State& state)
{
    CircuitValues fixed = DesignRequest::NoValues();
    fixed[static_cast<int>(Field::R1)] = 10e3;
    RunDesign(state, Circuit::HighPass2, 1234.0, NoQ, ESeries::E192, fixed);
}
BENCHMARK(BM_DesignHighPassThreeFreeNoQE192)->Unit(benchmark::kMillisecond);

void BM_DesignLoadedLowPassThreeFreeE192(benchmark::State& state)
{
    CircuitValues fixed = DesignRequest::NoValues();
    fixed[static_cast<int>(Field::R3)] = 47e3;
    fixed[static_cast<int>(Field::C2)] = 10e-9;
    RunDesign(state, Circuit::LowPass2, 1234.0, 0.2, ESeries::E192, fixed);
}
BENCHMARK(BM_DesignLoadedLowPassThreeFreeE192)->Unit(benchmark::kMillisecond);

// ---- Against a yardstick ---------------------------------------------------------------------

// The worst cases of the exact search (four free parts of E192 in the default windows, a Q
// near the top of the ladders' reach) and the reachable-Q check that rejects a Q beyond it.
constexpr double Inf = std::numeric_limits<double>::infinity();

struct SearchCase {
    Circuit circuit;
    double fo, q;
};
constexpr SearchCase SearchCases[] = {
    {Circuit::LowPass2, 1234.0, 0.49},
    {Circuit::BandPass2, 1234.0, 0.49},
    {Circuit::HighPass2, 1234.0, 0.3},
    {Circuit::HighPass2, 1234.0, 0.7},  // out of reach: the check alone
};

DesignRequest SearchRequest(int index)
{
    DesignRequest request;
    request.circuit = SearchCases[index].circuit;
    request.frequency = SearchCases[index].fo;
    request.q = SearchCases[index].q;
    request.SetSeries(ESeries::E192);
    return request;
}

void BM_DesignSearch(benchmark::State& state)
{
    const DesignRequest request = SearchRequest(int(state.range(0)));
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(DesignCircuit(request));
        } catch (const QOutOfReach& e) {
            benchmark::DoNotOptimize(e.maxQ);
        }
    }
}
BENCHMARK(BM_DesignSearch)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The yardstick, its own code: an n² search over the same windows. The unloaded low-, high- and
// band-pass ladders share fo = 1/(2π sqrt(R1 R2 C1 C2)) and 1/Q = a u + b/u with u = √(C2/C1),
// ρ = √(R1/R2), a = ρ + 1/ρ, b = ρ; the band-pass's gain at fo is 1/((R1/R2)(C1/C2 + 1) + 1).
// For each (R1, R2) the fo target within the score to beat is a band in ln C1 + ln C2, the Q
// target one or two bands in ln(C2/C1), and C1 runs only over the values some C2 can still
// pair with; each capacitor's partners are found by binary search in the sorted logarithms.
// It keeps the best scores only (no ties, copies or values): the least an exact search does.
struct Yardstick {
    std::vector<double> r, c, lnR, lnC;
    double fo, q, gain;  // gain NaN: none
    std::size_t top;

    double Score(double R1, double R2, double C1, double C2) const
    {
        const double f = 1.0 / (2.0 * M_PI * std::sqrt(R1 * R2 * C1 * C2));
        const double u = std::sqrt(C2 / C1), rho = std::sqrt(R1 / R2);
        const double Q = 1.0 / ((rho + 1.0 / rho) * u + rho / u);
        double score = std::max(std::abs(f / fo - 1.0), std::abs(Q / q - 1.0));
        if (!std::isnan(gain))
            score = std::max(score, std::abs(1.0 / ((R1 / R2) * (C1 / C2 + 1.0) + 1.0) / gain - 1.0));
        return score;
    }

    // The best `top` scores; the score to beat starts at `guess` (a pass that finds fewer runs
    // again without one).
    std::vector<double> Run(double guess) const
    {
        std::vector<double> best;
        const auto beat = [&] { return best.size() < top ? guess : best.back(); };
        const auto offer = [&](double score) {
            if (score >= beat())
                return;
            best.insert(std::upper_bound(best.begin(), best.end(), score), score);
            if (best.size() > top)
                best.pop_back();
        };
        const double lnFo = std::log(fo), ln2Pi = std::log(2.0 * M_PI);
        for (std::size_t i = 0; i < r.size(); ++i) {
            for (std::size_t j = 0; j < r.size(); ++j) {
                const double t = beat() * (1.0 + 1e-9) + 1e-12;
                const double lnK = -ln2Pi - 0.5 * (lnR[i] + lnR[j]);
                const double sLo = 2.0 * (lnK - lnFo - std::log1p(t));
                const double sHi = t < 1.0 ? 2.0 * (lnK - lnFo - std::log1p(-t)) : Inf;
                const double rho = std::sqrt(r[i] / r[j]), a = rho + 1.0 / rho, b = rho;
                const double gLo = 1.0 / (q * (1.0 + t)), gHi = t < 1.0 ? 1.0 / (q * (1.0 - t)) : Inf;
                if (gHi * gHi < 4.0 * a * b)
                    continue;
                const auto lnW = [&](double g) {  // a u² - g u + b = 0, as ln u²
                    const double d = std::sqrt(std::max(g * g - 4.0 * a * b, 0.0));
                    return std::pair{2.0 * std::log((g - d) / (2.0 * a)), 2.0 * std::log((g + d) / (2.0 * a))};
                };
                const auto band = [&](double dLo, double dHi) {
                    const double xHi = (sHi - dLo) / 2.0;
                    for (auto x = std::lower_bound(lnC.begin(), lnC.end(), (sLo - dHi) / 2.0);
                         x != lnC.end() && *x <= xHi; ++x) {
                        const double yLo = std::max(sLo - *x, dLo + *x), yHi = std::min(sHi - *x, dHi + *x);
                        for (auto y = std::lower_bound(lnC.begin(), lnC.end(), yLo); y != lnC.end() && *y <= yHi; ++y)
                            offer(Score(r[i], r[j], c[x - lnC.begin()], c[y - lnC.begin()]));
                    }
                };
                const auto [outerLo, outerHi] = std::isinf(gHi) ? std::pair{-Inf, Inf} : lnW(gHi);
                if (gLo * gLo > 4.0 * a * b) {
                    const auto [innerLo, innerHi] = lnW(gLo);
                    band(outerLo, innerLo);
                    band(innerHi, outerHi);
                } else {
                    band(outerLo, outerHi);
                }
            }
        }
        return best;
    }
};

Yardstick YardstickFor(const DesignRequest& request)
{
    Yardstick y{ESeriesValues(request.resistors), ESeriesValues(request.capacitors), {}, {}, request.frequency,
                request.q, GainTarget(request), std::size_t(request.top)};
    for (const double v : y.r)
        y.lnR.push_back(std::log(v));
    for (const double v : y.c)
        y.lnC.push_back(std::log(v));
    return y;
}

void BM_DesignYardstick(benchmark::State& state)
{
    const Yardstick yardstick = YardstickFor(SearchRequest(int(state.range(0))));
    for (auto _ : state) {
        std::vector<double> best = yardstick.Run(1e-3);
        if (best.size() < yardstick.top)
            best = yardstick.Run(Inf);
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_DesignYardstick)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The reachable-Q check's yardstick: one pass over the resistor pairs, the Q of each at the
// two extreme capacitor ratios and its closed-form peak 1/(2 sqrt(a b)) (the least an exact
// n² range takes: the true highest then needs the ratios nearest the peak's).
void BM_ReachableQYardstick(benchmark::State& state)
{
    const Yardstick y = YardstickFor(SearchRequest(3));
    const double cLo = y.c.front(), cHi = y.c.back();
    for (auto _ : state) {
        double lowest = Inf, peak = -Inf;
        for (const double R1 : y.r)
            for (const double R2 : y.r) {
                const double rho = std::sqrt(R1 / R2), a = rho + 1.0 / rho, b = rho;
                for (const double u : {std::sqrt(cLo / cHi), std::sqrt(cHi / cLo)})
                    lowest = std::min(lowest, 1.0 / (a * u + b / u));
                peak = std::max(peak, 1.0 / (2.0 * std::sqrt(a * b)));
            }
        benchmark::DoNotOptimize(lowest);
        benchmark::DoNotOptimize(peak);
    }
}
BENCHMARK(BM_ReachableQYardstick)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The benchmarks' 30-section cascade (every kind) realised with op-amp stages: the exact
// search for each section, its analysed values and its least GBW.
void BM_RealizeCascade30(benchmark::State& state)
{
    const auto& cascade = zemplo::bench::Cascade30();
    for (auto _ : state)
        benchmark::DoNotOptimize(zemplo::RealizeCascade(cascade, {}));
}
BENCHMARK(BM_RealizeCascade30)->Unit(benchmark::kMillisecond);

// A 30-section elliptic band-pass synthesised here (its gains spread over the sections as
// synth spreads them), realised: thirty Tow–Thomas notches, the hardest kind to search. The
// poles' Q reach 900 and the notches' fn/fo lie far from 1, so the windows are a decade
// wider each way than the default ones.
void BM_RealizeEllipticBandPass30(benchmark::State& state)
{
    const SynthesisResult synthesis = Synthesize(bench::EllipticBandPass30());
    if (!synthesis.cascade || synthesis.cascade->sections.size() != 30) {
        state.SkipWithError(("no 30-section elliptic band-pass: " + synthesis.error).c_str());
        return;
    }
    RealizeOptions options;
    options.windows.resistors = {ESeries::E24, 100.0, 10e6};
    options.windows.capacitors = {ESeries::E12, 100e-12, 10e-6};
    for (auto _ : state)
        benchmark::DoNotOptimize(RealizeCascade(synthesis.cascade->sections, options));
}
BENCHMARK(BM_RealizeEllipticBandPass30)->Unit(benchmark::kMillisecond);

}  // namespace
