#pragma once
// The texts the plot writes itself: its range bounds and the readout under the cross-hair.

#include <string>

namespace zemplo {

// A range field as the calculation and the frequency buttons write it ("  1.592k" wide 8, 4 decimals).
std::string RangeBoundText(double value);

// A level bound as the level buttons write it (wide 8, 3 decimals).
std::string LevelBoundText(double value);

// The readout of frequency f and total level v: "  1.000kHz     -3.010dB".
std::string ReadoutText(double f, double v);

}  // namespace zemplo
