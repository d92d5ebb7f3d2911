// The design window as a user drives it: any circuit, the fields as typed (targets, gain,
// tolerances, the two series and their value windows, parts fixed at whatever the main
// window holds), a search where its combinations are few enough for one input (at most 20000,
// 300 for the twin-T, whose every choice is measured as built), then what the window shows of
// each candidate: its row, the texts 適用 writes, its curves and the small plot.
//
// Beyond "no crash, no undefined behaviour": the fields either give a request or say what is
// wrong; a refused search has a message; each row has a cell per heading; every text 適用
// writes reads back as the candidate's value, to the bit, and a fixed part is the main
// window's value; the curves have a point per frequency; every coordinate drawn is a number.
#include <cmath>
#include <string>

#include "Design.h"
#include "DesignView.h"
#include "ESeries.h"
#include "FuzzSupport.h"
#include "FuzzTables.h"
#include "Notation.h"
#include "TextFile.h"

namespace zemplo::fuzz {
namespace {

// A field's text: mostly what a person types there, sometimes anything.
std::u16string ConsumeField(FuzzedDataProvider& in)
{
    static constexpr const char* typed[] = {"",    "1k",  "4.7k", "0.707", "0.5", "100n", "2", "1",  "∞",
                                            "-1",  "0",   "1e400", "10u",  "1M",  "50",   "5", "0.1", "1.000001k",
                                            "100", "100p", "10",   "3.3n", "220", "1meg", " 1k", "nan"};
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
    case 1: return Utf8ToUtf16(in.PickValueInArray(typed));
    case 2: return Utf8ToUtf16(FormatEng(ConsumeDouble(in), 8, in.ConsumeIntegralInRange(0, 6)));
    default: return Utf8ToUtf16(in.ConsumeRandomLengthString(16));
    }
}

// A value window as typed: mostly a decade or two of part values, sometimes anything.
void ConsumeWindow(FuzzedDataProvider& in, std::u16string& min, std::u16string& max, bool resistors)
{
    static constexpr const char* resistorEnds[] = {"100", "1k", "10k", "100k", "1M", "3.3k", "47k"};
    static constexpr const char* capacitorEnds[] = {"100p", "1n", "10n", "100n", "1u", "10u", "4.7n"};
    if (in.ConsumeBool()) {
        min = Utf8ToUtf16(resistors ? in.PickValueInArray(resistorEnds) : in.PickValueInArray(capacitorEnds));
        max = Utf8ToUtf16(resistors ? in.PickValueInArray(resistorEnds) : in.PickValueInArray(capacitorEnds));
    } else {
        min = ConsumeField(in);
        max = ConsumeField(in);
    }
}

// Combinations the search scores at most (the brute force of the design target bounds them
// the same way); none for a window the search refuses at once.
double Combinations(const DesignRequest& request)
{
    double count = 1.0;
    for (const Field field : DesignFreeFields(request.circuit, request.fixed)) {
        const PartWindow& window = PartKindOf(field) == PartKind::Resistor ? request.resistors : request.capacitors;
        if (!(window.min > 0.0) || !(window.max >= window.min))
            return 0.0;  // refused at once
        if (!(window.max <= 1e15) || window.min < 1e-15)
            return INFINITY;  // too many decades to count here
        count *= double(ESeriesValues(window).size());
    }
    return count;
}

void ShowCandidate(FuzzedDataProvider& in, Circuit circuit, const DesignReading& reading, const DesignFields& fields,
                   const std::array<std::u16string, FieldCount>& mainTexts, const DesignCandidate& candidate)
{
    const DesignRequest& request = *reading.request;
    const bool qTarget = !std::isnan(request.q);
    FUZZ_CHECK(CandidateCells(circuit, candidate, qTarget).size() == CandidateHeadings(circuit, qTarget).size());

    const std::array<std::u16string, FieldCount> applied = AppliedTexts(circuit, candidate, fields, mainTexts);
    for (int i = 0; i < FieldCount; ++i) {
        if (fields.fixed[i] && static_cast<Field>(i) != Field::K && !std::isnan(request.fixed[i]))
            FUZZ_CHECK(SameValue(candidate.values[i], ParseValue(mainTexts[i])));
        if (applied[i].empty() || applied[i] == u"∞")
            continue;
        FUZZ_CHECK(SameValue(ParseValue(applied[i]), candidate.values[i]));
    }

    const DesignCurves curves = CandidateCurves(request, candidate, reading.tolerances, in.ConsumeIntegralInRange(0, 200));
    for (const std::vector<double>* curve : {&curves.ideal, &curves.built})
        FUZZ_CHECK(curve->size() == curves.freq.size());
    FUZZ_CHECK(curves.low.size() == curves.high.size());
    FUZZ_CHECK(curves.low.empty() || curves.low.size() == curves.freq.size());
    const double width = ConsumePictureSize(in), height = ConsumePictureSize(in);
    CheckedVectorCanvas canvas(width, height, {in.ConsumeBool() ? 0.0 : 2.0, 0.0});
    DrawDesignChart(canvas, curves, width, height, in.ConsumeBool() ? DesignChartMode::Level : DesignChartMode::Deviation);
}

}  // namespace
}  // namespace zemplo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace zemplo;
    using namespace zemplo::fuzz;
    FuzzedDataProvider in(data, size);
    const Circuit circuit = static_cast<Circuit>(in.ConsumeIntegralInRange(0, CircuitCount - 1));
    DesignFields fields;
    fields.frequency = ConsumeField(in);
    fields.q = ConsumeField(in);
    fields.k = ConsumeField(in);
    fields.gain = in.ConsumeBool() ? u"" : ConsumeField(in);
    fields.toleranceR = in.ConsumeBool() ? u"" : ConsumeField(in);
    fields.toleranceC = in.ConsumeBool() ? u"" : ConsumeField(in);
    fields.resistorSeries = in.PickValueInArray(DesignSeriesChoices);
    fields.capacitorSeries = in.PickValueInArray(DesignSeriesChoices);
    ConsumeWindow(in, fields.resistorMin, fields.resistorMax, true);
    ConsumeWindow(in, fields.capacitorMin, fields.capacitorMax, false);
    std::array<std::u16string, FieldCount> mainTexts;
    for (int i = 0; i < FieldCount; ++i) {
        fields.fixed[i] = in.ConsumeBool();
        mainTexts[i] = ConsumeField(in);
    }
    const int top = in.ConsumeIntegralInRange(1, 30);

    const DesignReading reading = ReadDesign(circuit, fields, mainTexts, top);
    FUZZ_CHECK(reading.request.has_value() || !reading.message.empty());
    if (!reading.request)
        return 0;
    const double combinations = Combinations(*reading.request);
    if (combinations > (TakesK(circuit) ? 300.0 : 20000.0))
        return 0;
    std::vector<DesignCandidate> candidates;
    try {
        candidates = DesignCircuit(*reading.request);
    } catch (const DesignError& error) {
        FUZZ_CHECK(!DesignFailureMessage(*reading.request, error, MessageAudience::Window).empty());
        FUZZ_CHECK(!DesignFailureMessage(*reading.request, error, MessageAudience::CommandLine).empty());
        return 0;
    }
    FUZZ_CHECK(int(candidates.size()) <= top);
    for (const DesignCandidate& candidate : candidates)
        ShowCandidate(in, circuit, reading, fields, mainTexts, candidate);
    return 0;
}
