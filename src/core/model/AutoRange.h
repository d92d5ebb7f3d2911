#pragma once
// The plot range that frames the element just calculated.

namespace zemplo {

struct PlotRange {
    double freqMin, freqMax, levelMin, levelMax;
};

// From ElementTable's first element and reference frequency. Faults (a gain <= 0, Q = 0)
// abandon the calculation that asked, before any range field is written; with faults off
// a gain <= 0 gives NaN level bounds.
PlotRange AutoRange();

}  // namespace zemplo
