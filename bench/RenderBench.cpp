// The plot drawn into the window's real 497 x 332 image through the Qt canvas.
#include <benchmark/benchmark.h>

#include <QImage>

#include "Cascade30.h"
#include "ElementTable.h"
#include "Navigation.h"
#include "Plot.h"
#include "PlotImage.h"
#include "PlotMath.h"
#include "QtCanvas.h"

namespace {

using namespace zemplo;

// A full redraw of the cascade, as the window does it after a calculation or a button.
void BM_RedrawQt30(benchmark::State& state)
{
    bench::LoadCascade30();
    QImage image = render::NewPlotImage();
    for (auto _ : state) {
        render::QtCanvas canvas(image, render::WindowFont());
        RedrawPlot(canvas, bench::Cascade30Ranges, {});
    }
}
BENCHMARK(BM_RedrawQt30)->Unit(benchmark::kMicrosecond);

// One mouse move over the plot of one element, as the window's handler does it: a canvas
// on the image, the old cross-hair erased, the readout evaluated, the new one drawn.
void BM_CrossHairQt(benchmark::State& state)
{
    ElementTable = {};
    ElementTable.ElementCountValue() = 1;
    ElementTable.Type[FirstElementSlot] = SecondOrderLowPass;
    ElementTable.H[FirstElementSlot] = 1.0;
    ElementTable.Fo[FirstElementSlot] = 1000.0;
    ElementTable.Q[FirstElementSlot] = 0.707;
    QImage image = render::NewPlotImage();
    {
        render::QtCanvas canvas(image, render::WindowFont());
        RedrawPlot(canvas, {u"-60", u"20", u"100", u"10k", true}, {});
    }
    PlotState.ResultInvalid = false;
    int x = PlotLayout::Left;
    for (auto _ : state) {
        render::QtCanvas canvas(image, render::WindowFont());
        benchmark::DoNotOptimize(MoveCrossHair(canvas, x));
        x = x < PlotLayout::Left + PlotState.PlotWidth ? x + 1 : PlotLayout::Left;
    }
    render::QtCanvas canvas(image, render::WindowFont());
    EraseCrossHair(canvas);
}
BENCHMARK(BM_CrossHairQt)->Unit(benchmark::kMicrosecond);

}  // namespace
