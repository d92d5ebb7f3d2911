/*
 * Runs one circuit calculation from checked values to a table element, handing each result to the
 * sink as it goes. It changes the global ElementTable and PlotState, which the plot reads later.
 */
#include "Calculation.h"

#include "ElementTable.h"
#include "PlotMath.h"

namespace zemplo {

bool Calculate(int circuit, const CircuitValues& values, CalculationSink& sink)
{
    // The header is cleared before the check: a failed calculation leaves one stale element.
    ElementTable.ClearHeader();
    ElementTable.ElementCountValue() = 1;
    // Cleared before the lookup, so an unknown circuit also leaves the flag false.
    PlotState.ResultInvalid = false;
    const CircuitInfo* row = CircuitAt(circuit);
    if (!row)
        return false;
    const CircuitInfo& info = *row;

    if (!CheckCircuitValues(info.id, values)) {
        PlotState.ResultInvalid = true;
        sink.ShowInvalid(info.twinT);
        return false;
    }
    if (info.twinT)
        sink.ShowDerived(ComputeTwinTComponents(values));
    const CircuitResult result = ComputeCircuit(info.id, values);
    WriteCircuitElement(info.id, result);
    if (info.secondOrder)
        sink.ShowQ(result.Q);
    if (info.twinT)
        sink.ShowFn(result.Fn);
    sink.ShowMain(result.H, result.F);
    // Comes last because a redraw made here reads the element written above.
    sink.ApplyRange(AutoRange());
    return true;
}

}  // namespace zemplo
