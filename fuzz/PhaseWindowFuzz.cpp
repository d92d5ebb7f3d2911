// The phase window as it follows the main window: any element table, any frequency axis the
// main plot can hand over, any picture size and pixel density, a cursor anywhere; the step
// plot beside it. The window runs each computation under the fault guard, so an arithmetic
// fault ends the action here too.
//
// Beyond "no crash, no undefined behaviour, no input over the time limit": the one-pass
// sampler gives the same bits as the level and the phase evaluated alone; the readout at a
// sampled frequency reads what the curve shows there; every coordinate drawn is a usable
// number; the CSV reads back as the samples, to the bit.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FpFault.h"
#include "FuzzSupport.h"
#include "FuzzTables.h"
#include "Phase.h"
#include "PhaseChart.h"
#include "StepChart.h"

namespace zemplo::fuzz {
namespace {

// Where the mouse is: over the picture or a little beyond it.
double ConsumePosition(FuzzedDataProvider& in, double size)
{
    return size * double(in.ConsumeIntegralInRange(-1000, 11000)) / 10000.0;
}

DeviceColumns ConsumeColumns(FuzzedDataProvider& in)
{
    static constexpr double scales[] = {0.0, 1.0, 1.25, 1.5, 2.0, 3.0};
    return {in.PickValueInArray(scales), double(in.ConsumeIntegralInRange(0, 3)) / 4.0};
}

// Each CSV row read back gives the samples' bits.
void CheckCsv(const std::string& csv, std::span<const std::vector<double>* const> columns)
{
    std::istringstream lines(csv);
    std::string line;
    FUZZ_CHECK(std::getline(lines, line));  // the heading
    std::size_t row = 0;
    while (std::getline(lines, line)) {
        const char* at = line.c_str();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            char* end = nullptr;
            const double value = std::strtod(at, &end);
            FUZZ_CHECK(end != at);
            FUZZ_CHECK(row < columns[c]->size() && SameValue(value, (*columns[c])[row]));
            at = *end == ',' ? end + 1 : end;
        }
        ++row;
    }
    FUZZ_CHECK(row == columns[0]->size());
}

void SamplerMatches(FuzzedDataProvider& in)
{
    PrepareDerivedTables();
    const CascadeSampler sampler;
    for (int i = 0; i < 8 && in.remaining_bytes() > 0; ++i) {
        const double f = ConsumeDouble(in);
        const CascadePoint point = sampler.At(f);
        const PhaseDelay alone = CascadePhaseDelay(f);
        FUZZ_CHECK(SameValue(point.level, TotalLevel(f)));
        FUZZ_CHECK(SameValue(point.phaseDeg, alone.phaseDeg));
        FUZZ_CHECK(SameValue(point.delayS, alone.delayS));
    }
}

void PhasePlot(FuzzedDataProvider& in)
{
    ChartFrame frame{ConsumeDouble(in), ConsumeDouble(in), in.ConsumeBool()};
    if (in.ConsumeBool()) {  // mostly a range the main plot's fields hold
        frame.freqMin = double(in.ConsumeIntegralInRange(1, 100000)) / 10.0;
        frame.freqMax = frame.freqMin * double(in.ConsumeIntegralInRange(2, 1000000));
    }
    PhaseChart chart;
    chart.Follow(frame, in.ConsumeBool(), in.ConsumeIntegralInRange(2, 4096));
    const PhaseDelaySeries& s = chart.Series();
    const std::vector<double>* columns[] = {&s.freq, &s.level, &s.phase, &s.delay};
    if (!s.freq.empty())
        CheckCsv(chart.Csv(), columns);

    const double width = ConsumePictureSize(in), height = ConsumePictureSize(in);
    CheckedVectorCanvas canvas(width, height, ConsumeColumns(in));
    const PhaseChart::Layout layout = chart.Draw(canvas, width, height);
    for (int move = 0; move < 4 && in.remaining_bytes() > 0; ++move) {
        const double x = ConsumePosition(in, width), y = ConsumePosition(in, height);
        const std::optional<double> f = chart.FrequencyAt(layout, x, y);
        if (!f)
            continue;
        chart.DrawCrossHair(canvas, layout, *f);
        for (const RectF& box : chart.CrossHairBoxes(layout, *f))
            canvas.FillRect(box, {});
        if (const std::optional<ChartReadout> readout = chart.ReadoutAt(*f))
            FUZZ_CHECK(!ChartReadoutText(*readout).empty());
    }
    // The readout at a sampled frequency reads the curve there.
    if (chart.HasCurve()) {
        const std::size_t i = in.ConsumeIntegralInRange<std::size_t>(0, s.freq.size() - 1);
        if (const std::optional<ChartReadout> readout = chart.ReadoutAt(s.freq[i])) {
            FUZZ_CHECK(SameValue(readout->level, s.level[i]));
            FUZZ_CHECK(SameValue(readout->phase, s.phase[i]));
            FUZZ_CHECK(SameValue(readout->delay, s.delay[i]));
        }
    }
}

void StepPlot(FuzzedDataProvider& in)
{
    StepChart chart;
    const bool curve = in.ConsumeBool();
    chart.Follow(curve);
    // A curve asked for is drawn or its absence explained; none asked for, neither.
    FUZZ_CHECK(curve ? chart.HasCurve() != !chart.Problem().empty() : !chart.HasCurve() && chart.Problem().empty());
    const TimeSamples& s = chart.Samples();
    if (chart.HasCurve()) {
        FUZZ_CHECK(s.t.size() == s.step.size() && s.t.size() == s.impulse.size());
        const std::vector<double>* columns[] = {&s.t, &s.step, &s.impulse};
        CheckCsv(chart.Csv(), columns);
        FUZZ_CHECK(!StepMeasureLines(chart.Measures()).empty());
    }
    const double width = ConsumePictureSize(in), height = ConsumePictureSize(in);
    CheckedVectorCanvas canvas(width, height, ConsumeColumns(in));
    const StepChart::Layout layout = chart.Draw(canvas, width, height);
    for (int move = 0; move < 4 && in.remaining_bytes() > 0; ++move) {
        const std::optional<double> t = chart.TimeAt(layout, ConsumePosition(in, width), ConsumePosition(in, height));
        if (!t)
            continue;
        chart.DrawCrossHair(canvas, layout, *t);
        for (const RectF& box : chart.CrossHairBoxes(layout, *t))
            canvas.FillRect(box, {});
        if (const std::optional<StepReadout> readout = chart.ReadoutAt(*t))
            FUZZ_CHECK(!StepReadoutText(*readout).empty());
    }
}

}  // namespace
}  // namespace zemplo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zemplo;
    using namespace zemplo::fuzz;
    FuzzedDataProvider in(data, size);
    SetArithmeticFaults(in.ConsumeBool());
    FillElementTable(in);
    // As the window's guard: a fault ends the computation it happened in.
    for (auto step : {SamplerMatches, PhasePlot, StepPlot}) {
        try {
            step(in);
        } catch (const ArithmeticFault&) {
        }
    }
    SetArithmeticFaults(false);
    return 0;
}
