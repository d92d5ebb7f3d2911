#pragma once
// The seven circuits as drawn: complex nodal analysis of the diagrams' networks from any
// component values, driven by an ideal voltage source through an optional source
// resistance, output unloaded. Unlike the formulas it takes parts that are not in the
// ideal ratios (a twin-T from six separately chosen parts, parts with tolerances).

#include <optional>
#include <span>

#include "Circuits.h"
#include "Netlist.h"

namespace zemplo {

struct NetworkPoint {
    double levelDb;   // 20 log10 |H|; ZeroPowerLevel (-999.99) where H is exactly 0
    double phaseDeg;  // principal value in (-180, 180]
    double delayS;    // group delay -dphi/domega, from the exact derivative of H
};

// The circuit as drawn at f (Hz). `parts` is indexed by Field (R1 R2 R3 C1 C2 C3 K); NaN
// marks an absent optional load. The twin-T reads R1 R2 R3 C1 C2 C3 as given (no k):
// callers derive the missing ones from k first (see TwinTParts). Rs: source resistance in
// series with the input (0: none). Never throws: a part that is 0, a required part that
// is NaN, a NaN Rs or f give NaN; where H is exactly 0 the delay is NaN.
NetworkPoint NetworkResponse(Circuit circuit, const CircuitValues& parts, double Rs, double f);

// NetworkResponse(...).levelDb, bit for bit, without the phase and the delay.
double NetworkLevel(Circuit circuit, const CircuitValues& parts, double Rs, double f);

// How the level changes with the angular frequency: d ln|H| / d omega, exact (from the
// same derivative as the delay); NaN where H is 0 or the network does not solve.
double NetworkLevelSlope(Circuit circuit, const CircuitValues& parts, double Rs, double f);

// The twin-T's parts with R2 R3 C2 C3 derived from R1 C1 k where they are NaN, by the
// catalogue's one derivation (bit for bit that of ComputeTwinTComponents), without faults.
CircuitValues TwinTParts(const CircuitValues& values);

// The resistors and capacitors a circuit's network is built from, in field order
// (the optional load included; k is not a part).
std::span<const Field> NetworkParts(Circuit circuit);

// The load a circuit may leave out (NaN: absent): R2 of the first-order circuits, R3 of the
// other ladders; the twin-T has none.
std::optional<Field> OptionalLoad(Circuit circuit);

// The circuit as drawn, as a netlist: its parts named as the panel names them between "in"
// (through RS when Rs > 0), "out" and ground, the inner nodes "n1" ...; an absent load left
// out. `parts` as NetworkResponse takes them (the twin-T's six given).
Netlist CircuitNetlist(Circuit circuit, const CircuitValues& parts, double Rs);

}  // namespace zemplo
