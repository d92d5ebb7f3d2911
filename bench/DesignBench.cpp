#include <benchmark/benchmark.h>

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

// A 30-section elliptic band-pass (order-30 prototype), synthesised here, realised: thirty
// Tow–Thomas notches, the hardest kind to search. Its gains as synthesised span 1e-3 to 1e21
// and no single stage reaches them: every H is set to 1, so that the stages realise without
// the gains distributed across them. The poles' Q reach 900 and the notches' fn/fo lie far
// from 1, so the windows are a decade wider each way than the default ones.
void BM_RealizeEllipticBandPass30(benchmark::State& state)
{
    SynthesisRequirements requirements;
    requirements.type = FilterType::BandPass;
    requirements.approximation = Approximation::Elliptic;
    requirements.ap = 0.0001;
    requirements.as = 120.0;
    requirements.ws = 2.0;
    requirements.frequency = 10e3;
    requirements.bandwidth = 100e3;
    requirements.order = 30;
    const SynthesisResult synthesis = Synthesize(requirements);
    if (!synthesis.cascade || synthesis.cascade->sections.size() != 30) {
        state.SkipWithError(("no 30-section elliptic band-pass: " + synthesis.error).c_str());
        return;
    }
    std::vector<CascadeElement> sections = synthesis.cascade->sections;
    for (CascadeElement& s : sections)
        s.h = 1.0;
    RealizeOptions options;
    options.windows.resistors = {ESeries::E24, 100.0, 10e6};
    options.windows.capacitors = {ESeries::E12, 100e-12, 10e-6};
    for (auto _ : state)
        benchmark::DoNotOptimize(RealizeCascade(sections, options));
}
BENCHMARK(BM_RealizeEllipticBandPass30)->Unit(benchmark::kMillisecond);

}  // namespace
