#pragma once
// A cascade's sections as op-amp stages with parts from standard series: for each section
// the topology, the parts chosen by an exact search over every combination of series
// values within the windows, and the built circuit as the nodal analysis has it.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "ElementTable.h"
#include "ESeries.h"
#include "Netlist.h"
#include "NodalAnalysis.h"
#include "Topologies.h"

namespace zemplo {

// The series and the value window of one kind of part.
struct PartWindow {
    ESeries series;
    double min, max;
};

// Op-amp stages want narrower windows than the passive circuits: E24 resistors in
// 1 kΩ … 1 MΩ, E12 capacitors in 1 nF … 1 µF.
struct PartWindows {
    PartWindow resistors{ESeries::E24, 1e3, 1e6};
    PartWindow capacitors{ESeries::E12, 1e-9, 1e-6};
};

// One candidate's parts for a topology, as its parts list orders them, and its score: the
// largest of the relative errors of fo, Q (second order), fn (the notch) and H.
struct PartChoice {
    std::vector<double> values;
    SectionValues ideal;  // the closed forms' section for `values`
    double score;
};

// The best choice of `topology`'s parts for `target` (kind, h as a magnitude, fo, q, fn):
// the lowest score over every combination of series values in the windows; scores within
// 1e-12 tie and go to the impedance level (the geometric mean of the resistors) closest
// to the resistor window's middle on a log scale, then to the lower values in part order.
// Nothing when no combination makes a section of the kind.
std::optional<PartChoice> SearchParts(const TopologyInfo& topology, const CascadeElement& target,
                                      const PartWindows& windows);

struct RealizeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace zemplo
