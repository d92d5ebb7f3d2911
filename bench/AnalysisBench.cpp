#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ElementTable.h"
#include "Network.h"
#include "Phase.h"
#include "Tolerance.h"

namespace {

using namespace zemplo;

constexpr double Absent = std::numeric_limits<double>::quiet_NaN();

// One point of each network: a five-part ladder walked back, the twin-T's nodal solve.
void BM_NetworkResponse(benchmark::State& state)
{
    const Circuit circuit = state.range(0) ? Circuit::TwinTNotch : Circuit::LowPass2;
    const CircuitValues parts = TwinTParts({1e3, 2.2e3, 4.7e3, 100e-9, 47e-9, Absent, 1.0});
    double f = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NetworkResponse(circuit, parts, 50.0, f));
        f = f < 1e4 ? f * 1.001 : 100.0;
    }
}
BENCHMARK(BM_NetworkResponse)->Arg(0)->Arg(1);

// Phase and delay of a full table, once per sweep point.
void BM_CascadePhaseDelayThirtyElements(benchmark::State& state)
{
    ElementTable = {};
    ElementTable.Type[1] = MaxElements;
    for (int s = FirstElementSlot; s < FirstElementSlot + MaxElements; ++s) {
        ElementTable.Type[s] = 1 + (s % ElementKindCount);
        ElementTable.H[s] = 1.0;
        ElementTable.Fo[s] = 100.0 * s;
        ElementTable.Q[s] = 0.5 + 0.1 * s;
        ElementTable.Fn[s] = 150.0 * s;
    }
    double f = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CascadePhaseDelay(f));
        f = f < 1e4 ? f * 1.001 : 100.0;
    }
}
BENCHMARK(BM_CascadePhaseDelayThirtyElements);

// zemplo-calc's default envelope of a twin-T over a plot's 428 columns: 64 corners and
// 1000 samples.
void BM_ToleranceEnvelopeTwinT(benchmark::State& state)
{
    const CircuitValues parts = TwinTParts({1e3, Absent, Absent, 100e-9, Absent, Absent, 1.0});
    std::vector<double> frequencies;
    for (int i = 0; i < 428; ++i)
        frequencies.push_back(40.0 * std::pow(1600.0, i / 427.0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ToleranceEnvelope(Circuit::TwinTNotch, parts, 0.0, {0.01, 0.02}, frequencies));
}
BENCHMARK(BM_ToleranceEnvelopeTwinT)->Unit(benchmark::kMillisecond);

}  // namespace
