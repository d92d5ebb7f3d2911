#pragma once
// One calculation of a circuit from the command line, as the compute button runs it.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "AutoRange.h"
#include "Circuits.h"
#include "CommandLine.h"
#include "FpFault.h"
#include "Plot.h"
#include "Presentation.h"

namespace zemplo::cli {

struct CircuitOutcome {
    int circuit = -1;
    std::array<std::u16string, FieldCount> texts;  // as typed; empty where not given
    CircuitValues values{};                         // as read
    std::vector<ShownResult> results;               // in the window's order
    PlotRange range{};
    // The range fields as the calculation writes them: level min, level max, freq min, freq max.
    std::array<std::u16string, 4> rangeTexts;
    PlotMapping mapping;  // the plot's mapping over the range the calculation framed
    bool rangeWritten = false;           // the automatic range was computed (and written)
    std::optional<FaultKind> plotFault;  // the results stand, but the range or the redraw faulted

    // What the plot reads: the range fields and the log-scale box, which starts checked.
    PlotRangeTexts PlotTexts() const;
};

// Reads the typed values, runs the calculation with its redraw (which maps the plot and
// may fault as the window's does; `warn` hears of a zero frequency on the log axis) and
// collects what the window would show. A failed check throws InputError naming each field
// at fault; arithmetic faults throw ArithmeticFault.
CircuitOutcome CalculateCircuit(const CommandLine& line, const ZeroFrequencyWarning& warn);

}  // namespace zemplo::cli
