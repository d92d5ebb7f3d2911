#pragma once
// One calculation of the compute button, shared by the window and the command-line tool:
// check, formulas, the element written into ElementTable, the automatic range. What is
// shown where is the sink's business; the order of the steps is fixed here, so that a
// fault stops the calculation at the same point for every caller.

#include "AutoRange.h"
#include "Circuits.h"

namespace zemplo {

class CalculationSink {
public:
    virtual ~CalculationSink() = default;
    virtual void ShowDerived(const TwinTComponents&) {}  // the twin-T's R2, R3, C2, C3
    virtual void ShowQ(double) {}
    virtual void ShowFn(double) {}
    virtual void ShowInvalid(bool twinT) = 0;  // the check failed: empty results, tell the user
    virtual void ShowMain(double h, double f) = 0;
    virtual void ApplyRange(const PlotRange& range) = 0;  // write the range and redraw
};

// Runs the calculation of `circuit` (0..6) on values read from its shown fields.
// Returns true when it succeeded; a failed check returns false after ShowInvalid.
// No circuit (-1) clears the header and returns false without telling anyone.
// Arithmetic faults throw where they arise (under the fault mode).
bool Calculate(int circuit, const CircuitValues& values, CalculationSink& sink);

}  // namespace zemplo
