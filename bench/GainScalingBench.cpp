#include <benchmark/benchmark.h>

#include <vector>

#include "Cascade30.h"
#include "GainScaling.h"
#include "Synthesis.h"

namespace {

using namespace zemplo;

// The gains of the 30-section benchmark cascade spread over its sections.
void BM_DistributeGainsThirtySections(benchmark::State& state)
{
    const std::vector<CascadeElement>& cascade = bench::Cascade30();
    for (auto _ : state) {
        std::vector<CascadeElement> sections = cascade;
        benchmark::DoNotOptimize(DistributeGains(sections));
        benchmark::DoNotOptimize(sections.data());
    }
}
BENCHMARK(BM_DistributeGainsThirtySections)->Unit(benchmark::kMillisecond);

// A whole synthesis that fills the table, its gains distributed and its requirement checked.
void BM_SynthesizeThirtySections(benchmark::State& state)
{
    const SynthesisRequirements r = bench::EllipticBandPass30();
    for (auto _ : state)
        benchmark::DoNotOptimize(Synthesize(r));
}
BENCHMARK(BM_SynthesizeThirtySections)->Unit(benchmark::kMillisecond);

}  // namespace
