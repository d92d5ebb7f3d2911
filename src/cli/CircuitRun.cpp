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

std::u16string RangeText(double value)
{
    // The window's range fields hold FormatEng(value, 8, 4); the plot reads them back.
    return ToUtf16(FormatEng(value, 8, 4));
}

class OutcomeSink : public CalculationSink {
public:
    OutcomeSink(CircuitOutcome& outcome, const ZeroFrequencyWarning& warn) : outcome_(outcome), warn_(warn) {}

    void ShowDerived(const TwinTComponents& parts) override { derived_ = parts; }
    void ShowQ(double q) override { q_ = q; }
    void ShowFn(double fn) override { fn_ = fn; }
    void ShowInvalid(bool) override {}
    void ShowMain(double h, double f) override
    {
        h_ = h;
        f_ = f;
    }
    void ApplyRange(const PlotRange& range) override
    {
        outcome_.range = range;
        outcome_.rangeTexts = {RangeText(range.levelMin), RangeText(range.levelMax),
                               RangeText(range.freqMin), RangeText(range.freqMax)};
        NullCanvas canvas(ui::PlotImageWidth, ui::PlotImageHeight);
        RedrawPlot(canvas, outcome_.PlotTexts(), warn_);
    }

    // The results in the order of the window's fields.
    std::vector<ShownResult> Results(const CircuitInfo& info) const
    {
        std::vector<ShownResult> results;
        if (derived_) {
            results.push_back({ToUtf8(FieldLabel(Field::R2)), derived_->R2});
            results.push_back({ToUtf8(FieldLabel(Field::R3)), derived_->R3});
            results.push_back({ToUtf8(FieldLabel(Field::C2)), derived_->C2});
            results.push_back({ToUtf8(FieldLabel(Field::C3)), derived_->C3});
        }
        results.push_back({"H", h_});
        results.push_back({info.secondOrder ? "fo" : "fa", f_});
        if (q_)
            results.push_back({"Q", *q_});
        if (fn_)
            results.push_back({"fn", *fn_});
        return results;
    }

private:
    CircuitOutcome& outcome_;
    const ZeroFrequencyWarning& warn_;
    std::optional<TwinTComponents> derived_;
    std::optional<double> q_, fn_;
    double h_ = 0.0, f_ = 0.0;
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
        if (CheckCircuitValues(outcome.circuit, probe))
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
    if (!Calculate(line.circuit, outcome.values, sink))
        throw InputError(DescribeCheckFailure(outcome));
    outcome.results = sink.Results(Circuits[line.circuit]);
    return outcome;
}

}  // namespace zemplo::cli
