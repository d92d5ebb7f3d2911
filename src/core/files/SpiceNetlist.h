#pragma once
// A netlist as a SPICE file that Debian's ngspice reads unchanged (and LTspice too): a
// title line, the 1 V AC source at "in", every part with its value in SPICE notation
// ("Meg" for 10^6, "m" milli, "u" never µ), op-amps as instances of a subcircuit defined in
// the file, an AC sweep over the given range, and a print of the output's level and phase.

#include <limits>
#include <string>
#include <string_view>

#include <span>

#include "ElementTable.h"
#include "Netlist.h"

namespace zemplo {

struct SpiceOptions {
    std::string title;                // first line; line breaks become blanks
    double fMin = 10.0, fMax = 100e3;  // the .ac sweep, Hz
    int pointsPerDecade = 100;
    double opAmpA0 = 1e6;
    double opAmpGbwHz = std::numeric_limits<double>::quiet_NaN();  // NaN: no pole
};

// A value in SPICE notation with 12 significant digits at most: "4.7n", "10k", "2.2Meg".
std::string SpiceValue(double value);

// The whole file, lines ending in "\n".
std::string SpiceNetlist(const Netlist& netlist, const SpiceOptions& options);

// The ideal cascade as behavioural sections for ngspice's XSPICE: each element an s_xfer
// code model of its section in p = s / (2 pi Fo) (denormalized_freq 2 pi Fo, so the
// coefficients stay of the size of H and 1/Q whatever Fo), chained from "in" to "out"
// through n1, n2 ..., its integrators starting at 0. The .ac sweep reaches a decade either
// side of the elements' Fo, as the realised circuit's does. Elements of a kind outside 1..8
// have no section and are not allowed here.
std::string CascadeSpice(std::span<const CascadeElement> elements);

}  // namespace zemplo
