// The phase window's hot paths, in a program of their own: its window needs a screen of
// 2560 x 1600 device pixels at device ratio 2 (offscreen), which the other benchmarks must
// not get. A cross-hair move as the window paints it, and the resampling of the 30 sections
// at 2560 frequencies against a plain loop over the same formulas.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "Application.h"
#include "BenchRun.h"
#include "Cascade30.h"
#include "ElementTable.h"
#include "Fonts.h"
#include "Notation.h"
#include "PainterCanvas.h"
#include "PhaseChart.h"
#include "PhaseWindow.h"
#include "PlotMath.h"

namespace {

using namespace zemplo;
using zemplo::bench::Cascade30;
using zemplo::bench::Cascade30Ranges;
using zemplo::bench::LoadCascade30;

constexpr int ResampledPoints = 2560;

ChartFrame Cascade30Frame()
{
    return {ParseValue(Cascade30Ranges.freqMin), ParseValue(Cascade30Ranges.freqMax), Cascade30Ranges.logScale};
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The phase window showing the 30 sections over the whole 2560 x 1600 screen.
class PhaseWindow {
public:
    PhaseWindow()
    {
        LoadCascade30();
        const ChartFrame frame = Cascade30Frame();
        PlotState.FreqMin = frame.freqMin;
        PlotState.FreqMax = frame.freqMax;
        PlotState.LogScale = frame.logScale;
        form.resize(1280, 800);
        form.show();
        form.PlotRedrawn(true);
        QApplication::processEvents();
        form.ChartView->installEventFilter(&counter);
    }
    // A move of the mouse as the window receives it, and the paint that follows.
    void Move(QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, form.ChartView->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form.ChartView, &move);
        QApplication::processEvents();
    }

    ui::TFormPhase form;
    PaintCounter counter;
};

// The points the cross-hair moves between: across the phase plot, then the delay plot.
std::vector<QPointF> MovePath(const QWidget* view)
{
    std::vector<QPointF> path;
    for (int i = 0; i < 64; ++i)
        path.emplace_back(view->width() * (0.2 + 0.01 * i), view->height() * (i % 2 ? 0.25 : 0.7));
    return path;
}

// One cross-hair move at 2560 x 1600, device ratio 2: the readout and the paint.
void BM_PhaseWindowCrossHairMove(benchmark::State& state)
{
    PhaseWindow window;
    const qreal dpr = window.form.devicePixelRatioF();
    if (dpr != 2.0 || window.form.width() * dpr != 2560) {
        state.SkipWithError("the screen is not 2560 x 1600 at device ratio 2");
        return;
    }
    const std::vector<QPointF> path = MovePath(window.form.ChartView);
    std::size_t i = 0;
    for (auto _ : state) {
        window.Move(path[i]);
        i = (i + 1) % path.size();
    }
    state.counters["points"] = double(window.form.Chart().Series().freq.size());
    state.counters["paints"] = benchmark::Counter(window.counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhaseWindowCrossHairMove)->Unit(benchmark::kMillisecond);

// For comparison, what a move costs when the window draws the whole chart on each: the move
// as above, then Draw with the cross-hair at the same size and ratio.
void BM_PhaseWindowWholeRedraw(benchmark::State& state)
{
    PhaseWindow window;
    ui::TPhaseChartView* view = window.form.ChartView;
    const qreal dpr = view->devicePixelRatioF();
    QImage image((QSizeF(view->size()) * dpr).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    const std::vector<QPointF> path = MovePath(view);
    std::size_t i = 0;
    for (auto _ : state) {
        window.Move(path[i]);
        QPainter painter(&image);
        render::PainterCanvas canvas(painter, view->font());
        window.form.Chart().Draw(canvas, view->width(), view->height(), view->CursorFrequency());
        i = (i + 1) % path.size();
    }
}
BENCHMARK(BM_PhaseWindowWholeRedraw)->Unit(benchmark::kMillisecond);

// The chart's samples: level, phase and delay of the 30 sections at 2560 frequencies.
void BM_PhaseResample30(benchmark::State& state)
{
    LoadCascade30();
    const ChartFrame frame = Cascade30Frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(SamplePhaseDelay(frame, ResampledPoints));
}
BENCHMARK(BM_PhaseResample30)->Unit(benchmark::kMicrosecond);

// The yardstick: the same frequencies, the sections' closed forms in a plain loop without
// fault handling; the product of the powers and one logarithm per point, the factors' angles
// summed in radians and turned into degrees once, the delays summed; then the unwrap.
void BM_PhasePlainLoop30(benchmark::State& state)
{
    struct Section {
        int kind, order;
        double fo, g, q, c, gainAngle, delayScale;
    };
    constexpr double Pi = std::numbers::pi;
    std::vector<Section> sections;
    for (const CascadeElement& e : Cascade30()) {
        Section s{e.kind, ElementKindOrder(e.kind), e.fo, e.h * e.h, e.q, 0.0, e.h < 0.0 ? Pi : 0.0, 1.0 / (2.0 * Pi * e.fo)};
        if (e.kind == SecondOrderNotch) {
            s.c = e.fn / e.fo * e.fn / e.fo;
            if (e.fn > e.fo)
                s.g /= s.c * s.c;
        }
        sections.push_back(s);
    }
    const ChartFrame frame = Cascade30Frame();
    std::vector<double> freq(ResampledPoints), level(ResampledPoints), phase(ResampledPoints),
        delay(ResampledPoints);
    for (auto _ : state) {
        const double ratio = frame.freqMax / frame.freqMin;
        for (int i = 0; i < ResampledPoints; ++i) {
            const double f = frame.freqMin * std::pow(ratio, double(i) / (ResampledPoints - 1));
            double product = 1.0, angle = 0.0, seconds = 0.0;
            for (const Section& s : sections) {
                const double t = f / s.fo, x = t * t;
                double power = s.g, factors = 0.0, units = 0.0;
                if (s.order == 1) {
                    const double angle1 = std::atan2(t, 1.0), units1 = 1.0 / (1.0 + x);
                    switch (s.kind) {
                    case FirstOrderLowPass: power = s.g / (x + 1.0), factors = -angle1, units = units1; break;
                    case FirstOrderHighPass: power = s.g * x / (x + 1.0), factors = Pi / 2 - angle1, units = units1; break;
                    default: factors = -2.0 * angle1, units = 2.0 * units1; break;
                    }
                } else {
                    const double d = (1.0 - x) * (1.0 - x) + x / s.q / s.q;
                    const double angle2 = std::atan2(t / s.q, 1.0 - x), units2 = (1.0 / s.q) * (1.0 + x) / d;
                    switch (s.kind) {
                    case SecondOrderLowPass: power = s.g / d, factors = -angle2, units = units2; break;
                    case SecondOrderHighPass: power = s.g * x * x / d, factors = Pi - angle2, units = units2; break;
                    case SecondOrderBandPass:
                        power = s.g * x / (s.q * s.q * d), factors = Pi / 2 - angle2, units = units2;
                        break;
                    case SecondOrderNotch:
                        power = s.g * (s.c - x) * (s.c - x) / d;
                        factors = (s.c - x < 0.0 ? Pi : 0.0) - angle2, units = units2;
                        break;
                    default: factors = -2.0 * angle2, units = 2.0 * units2; break;
                    }
                }
                product *= power;
                angle += s.gainAngle + factors;
                seconds += units * s.delayScale;
            }
            freq[i] = f;
            level[i] = 10.0 * std::log10(product);
            phase[i] = std::remainder(angle * (180.0 / Pi), 360.0);
            delay[i] = seconds;
        }
        double last = phase[0];
        for (double& p : phase) {
            p += 360.0 * std::round((last - p) / 360.0);
            last = p;
        }
        benchmark::DoNotOptimize(level.data());
        benchmark::DoNotOptimize(phase.data());
        benchmark::DoNotOptimize(delay.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PhasePlainLoop30)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // A screen of 2560 x 1600 device pixels scaled by 2 (the offscreen platform's own "dpr"
    // gives a window ratio 2 but paints it at ratio 1), without a window frame.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"windowFrameMargins": false, "screens": [{"name": "s0", "x": 0, "y": 0, "width": 2560,)"
               R"( "height": 1600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.toStdString()).c_str(), 1);
    setenv("QT_SCALE_FACTOR", "2", 1);
    zemplo::ui::SetIniPath(folder.filePath(QStringLiteral("zemplo.ini")).toStdString());
    zemplo::render::UseOwnFontConfiguration();
    QApplication app(argc, argv);
    zemplo::render::PrepareGuiApplication();
    return zemplo::bench::RunBenchmarks(argc, argv);
}
