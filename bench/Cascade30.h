#pragma once
// The benchmarks' 30-section cascade (cascade30.txt, which the numpy reference reads too)
// and the 428 columns of the window's plot it is swept over.

#include <vector>

#include "ElementFile.h"
#include "Plot.h"
#include "Synthesis.h"

namespace zemplo::bench {

// The cascade's elements as the file gives them; ZEMPLO_CASCADE30 names another file.
const std::vector<CascadeElement>& Cascade30();

// Makes the cascade the element table and prepares its derived tables, as a redraw does.
void LoadCascade30();

// The window's ranges over which the benchmarks draw it: the whole curve inside the plot.
inline constexpr PlotRangeTexts Cascade30Ranges{u"-360", u"0", u"100", u"10k", true};

// The frequencies of the plot's 428 columns over Cascade30Ranges.
const std::vector<double>& Cascade30Columns();

// A filter that fills the table: an order-30 elliptic band-pass (Ap 0.0001 dB, As 120 dB,
// Ws 2, 10 kHz centre, 100 kHz wide), thirty notches with Q up to 890.
SynthesisRequirements EllipticBandPass30();

}  // namespace zemplo::bench
