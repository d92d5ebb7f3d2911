#include <benchmark/benchmark.h>

#include "Notation.h"

namespace {

// The readout writes two FormatEng texts per mouse move; the redraw labels a few dozen.
void BM_FormatEng(benchmark::State& state)
{
    double v = 1591.5494;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zemplo::FormatEng(v, 10, 5));
        v *= 1.0001;
    }
}
BENCHMARK(BM_FormatEng);

void BM_ParseValue(benchmark::State& state)
{
    const std::u16string text = u" 4.7 k ";
    for (auto _ : state)
        benchmark::DoNotOptimize(zemplo::ParseValue(text));
}
BENCHMARK(BM_ParseValue);

}  // namespace
