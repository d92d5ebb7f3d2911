#include "CircuitRun.h"

#include <cmath>
#include <limits>
#include <optional>

#include "Calculation.h"
#include "Canvas.h"
#include "Exit.h"
#include "Notation.h"
#include "PlotFiles.h"
#include "Text.h"

namespace zemplo::cli {

namespace {

class OutcomeSink : public CalculationSink {
public:
    OutcomeSink(CircuitOutcome& outcome, const ZeroFrequencyWarning& warn) : outcome_(outcome), warn_(warn) {}

    void ShowDerived(const TwinTComponents& parts) override { derived_ = parts; }
    void ShowQ(double q) override { result_.Q = q; }
    void ShowFn(double fn) override { result_.Fn = fn; }
    void ShowInvalid(bool) override {}
    void ShowMain(double h, double f) override
    {
        result_.H = h;
        result_.F = f;
        shownMain_ = true;
    }
    bool ShownMain() const { return shownMain_; }
    void ApplyRange(const PlotRange& range) override
    {
        outcome_.range = range;
        outcome_.rangeWritten = true;
        const RangeFieldTexts texts = RangeTexts(range);
        outcome_.rangeTexts = {ToUtf16(texts.levelMin), ToUtf16(texts.levelMax), ToUtf16(texts.freqMin),
                               ToUtf16(texts.freqMax)};
        outcome_.mapping = MappingFor(outcome_.PlotTexts(), PlotLayout::ImageWidth, PlotLayout::ImageHeight);
        // The window redraws here: its warning and its faults are the calculation's, so the
        // same redraw runs, drawing nothing. The sweep takes the mapping above.
        NullCanvas canvas(PlotLayout::ImageWidth, PlotLayout::ImageHeight);
        RedrawPlot(canvas, outcome_.PlotTexts(), warn_);
    }

    // The results in the order of the window's fields.
    std::vector<ShownResult> Results(const CircuitInfo& info) const
    {
        return ShownResults(info, result_, derived_ ? &*derived_ : nullptr);
    }

private:
    CircuitOutcome& outcome_;
    const ZeroFrequencyWarning& warn_;
    std::optional<TwinTComponents> derived_;
    CircuitResult result_;
    bool shownMain_ = false;
};

std::string Describe(Field field, const std::u16string& text, double value)
{
    const std::string label = ToUtf8(FieldLabel(field));
    if (text.empty())
        return label + ": no value";
    const std::string typed = label + " = " + Quoted(ToUtf8(text));
    if (std::isnan(value))
        return typed + ": not a number";
    return typed + ": " + (value == 0.0 ? "must not be 0" : "not accepted");
}

// Which fields fail the circuit's check, asked of the check itself: each typed value in
// turn among values that pass.
std::string DescribeCheckFailure(const CircuitOutcome& outcome)
{
    const std::vector<Field> inputs = InputFields(outcome.circuit);
    CircuitValues sound = outcome.values;
    for (const Field field : inputs)
        sound[static_cast<int>(field)] = 1.0;
    std::string description;
    for (const Field field : inputs) {
        const int i = static_cast<int>(field);
        CircuitValues probe = sound;
        probe[i] = outcome.values[i];
        if (CheckCircuitValues(Circuit(outcome.circuit), probe))
            continue;
        if (!description.empty())
            description += '\n';
        description += Describe(field, outcome.texts[i], outcome.values[i]);
    }
    return description.empty() ? "the values do not go together" : description;
}

}  // namespace

PlotRangeTexts CircuitOutcome::PlotTexts() const
{
    return {rangeTexts[0], rangeTexts[1], rangeTexts[2], rangeTexts[3], true};
}

CircuitOutcome CalculateCircuit(const CommandLine& line, const ZeroFrequencyWarning& warn)
{
    CircuitOutcome outcome;
    outcome.circuit = line.circuit;
    outcome.values.fill(std::numeric_limits<double>::quiet_NaN());
    for (const Field field : InputFields(line.circuit)) {
        const int i = static_cast<int>(field);
        if (line.values[i])
            outcome.texts[i] = ToUtf16(*line.values[i]);
        outcome.values[i] = ParseValue(outcome.texts[i]);
    }

    OutcomeSink sink(outcome, warn);
    try {
        if (!Calculate(line.circuit, outcome.values, sink))
            throw InputError(DescribeCheckFailure(outcome));
    } catch (const ArithmeticFault& fault) {
        // The results are shown before the plot is framed and drawn: a fault there leaves
        // them standing, as it does in the window.
        if (!sink.ShownMain())
            throw;
        outcome.plotFault = fault.kind();
    }
    outcome.results = sink.Results(Circuits[line.circuit]);
    return outcome;
}

}  // namespace zemplo::cli
