#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Cascade30.h"
#include "ElementTable.h"
#include "Plot.h"
#include "PlotMath.h"
#include "Response.h"

namespace {

using namespace zemplo;
using zemplo::bench::Cascade30;
using zemplo::bench::Cascade30Columns;
using zemplo::bench::Cascade30Ranges;
using zemplo::bench::LoadCascade30;

// The yardstick of the sweep: the cascade's formulas in a plain loop, no fault handling,
// the product of the section powers and one logarithm per column.
void BM_ProductLoop30(benchmark::State& state)
{
    struct Section {
        int kind;
        double fo, g, q, c;
    };
    std::vector<Section> sections;
    for (const CascadeElement& e : Cascade30()) {
        Section s{e.kind, e.fo, e.h * e.h, e.q, 0.0};
        if (e.kind == SecondOrderNotch) {
            s.c = e.fn / e.fo * e.fn / e.fo;
            if (e.fn > e.fo)
                s.g /= s.c * s.c;
        }
        sections.push_back(s);
    }
    const std::vector<double>& columns = Cascade30Columns();
    std::vector<double> levels(columns.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const double f = columns[i];
            double product = 1.0;
            for (const Section& s : sections) {
                const double t = f / s.fo, x = t * t;
                const double d = (1.0 - x) * (1.0 - x) + x / s.q / s.q;
                switch (s.kind) {
                case FirstOrderLowPass: product *= s.g / (x + 1.0); break;
                case FirstOrderHighPass: product *= s.g * x / (x + 1.0); break;
                case SecondOrderLowPass: product *= s.g / d; break;
                case SecondOrderHighPass: product *= s.g * x * x / d; break;
                case SecondOrderBandPass: product *= s.g * x / (s.q * s.q * d); break;
                case SecondOrderNotch: product *= s.g * (s.c - x) * (s.c - x) / d; break;
                default: product *= s.g; break;
                }
            }
            levels[i] = 10.0 * std::log10(product);
        }
        benchmark::DoNotOptimize(levels.data());
        benchmark::ClobberMemory();
    }
    state.counters["columns"] = double(columns.size());
}
BENCHMARK(BM_ProductLoop30)->Unit(benchmark::kMicrosecond);

// The redraw's sweep: the cascade's total level at each of the plot's 428 columns.
void BM_Sweep30(benchmark::State& state)
{
    LoadCascade30();
    const std::vector<double>& columns = Cascade30Columns();
    std::vector<double> levels(columns.size());
    for (auto _ : state) {
        const CascadeResponse response;
        for (std::size_t i = 0; i < columns.size(); ++i)
            levels[i] = response.Level(columns[i]);
        benchmark::DoNotOptimize(levels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Sweep30)->Unit(benchmark::kMicrosecond);

// One redraw of the window's plot with nothing drawn: ranges, grids and the 428 columns.
void BM_RedrawNull30(benchmark::State& state)
{
    LoadCascade30();
    NullCanvas canvas(PlotLayout::ImageWidth, PlotLayout::ImageHeight);
    for (auto _ : state)
        RedrawPlot(canvas, Cascade30Ranges, {});
}
BENCHMARK(BM_RedrawNull30)->Unit(benchmark::kMicrosecond);

// What the cursor readout evaluates on every mouse move.
void BM_TotalLevelThirtyElements(benchmark::State& state)
{
    LoadCascade30();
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
