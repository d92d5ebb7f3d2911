#include <benchmark/benchmark.h>

#include "Cascade30.h"
#include "TimeResponse.h"

namespace {

using namespace zemplo;

// The 30-section cascade's step and impulse responses at 10^5 points over their default
// span: the state-space form, two propagators and the sampling; and the measures on it.
void BM_StepResponseThirtySections(benchmark::State& state)
{
    const CascadeTimeResponse response(bench::Cascade30());
    const double span = response.DefaultSpan();
    for (auto _ : state)
        benchmark::DoNotOptimize(response.Sample(span, 100000));
}
BENCHMARK(BM_StepResponseThirtySections)->Unit(benchmark::kMillisecond);

void BM_StepMeasuresThirtySections(benchmark::State& state)
{
    for (auto _ : state) {
        const CascadeTimeResponse response(bench::Cascade30());
        benchmark::DoNotOptimize(response.Measure(response.DefaultSpan(), 100000));
    }
}
BENCHMARK(BM_StepMeasuresThirtySections)->Unit(benchmark::kMillisecond);

}  // namespace
