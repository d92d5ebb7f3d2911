#include <benchmark/benchmark.h>

#include "ElementTable.h"
#include "Plot.h"
#include "PlotMath.h"
#include "Response.h"

namespace {

using namespace zemplo;

// A full table: thirty second-order sections of every kind.
void FillThirtyElements()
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
}

// One redraw of the window's plot: frame, grids and 428 columns of a 30-element cascade.
void BM_RedrawThirtyElements(benchmark::State& state)
{
    FillThirtyElements();
    NullCanvas canvas(497, 332);
    const PlotRangeTexts ranges{u"-60", u"20", u"100", u"10k", true};
    for (auto _ : state)
        RedrawPlot(canvas, ranges, {});
}
BENCHMARK(BM_RedrawThirtyElements)->Unit(benchmark::kMicrosecond);

// What the cursor readout evaluates on every mouse move.
void BM_TotalLevelThirtyElements(benchmark::State& state)
{
    FillThirtyElements();
    PrepareDerivedTables();
    double f = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TotalLevel(f));
        f = f < 1e4 ? f * 1.001 : 100.0;
    }
}
BENCHMARK(BM_TotalLevelThirtyElements);

// Narrow ranges far from zero: the grids must not walk up from 0 Hz or the decade.
void BM_NarrowRangeGrids(benchmark::State& state)
{
    ElementTable = {};
    NullCanvas canvas(497, 332);
    const PlotRangeTexts cases[] = {
        {u"-60", u"20", u"999999", u"1000001", false},
        {u"-60", u"20", u"999899999990", u"999900000010", true},
        {u"99999999999999984", u"100000000000000016", u"100", u"10k", true},
    };
    const PlotRangeTexts& ranges = cases[state.range(0)];
    for (auto _ : state)
        ResetPlot(canvas, ranges, {});
}
BENCHMARK(BM_NarrowRangeGrids)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
