#pragma once
// A circuit as a list of parts between named nodes: what the realisation builds, what the
// nodal analysis solves and what a SPICE netlist lists, one element per line.
//
// Node "0" is ground and node "in" the circuit's input, driven by an ideal source of 1 V.
// An op-amp's three nodes are its non-inverting input, its inverting input and its output.

#include <string>
#include <vector>

namespace zemplo {

enum class PartType { Resistor, Capacitor, OpAmp };

struct NetlistElement {
    std::string name;                // "R1", "C2", "U1"
    PartType type = PartType::Resistor;
    std::vector<std::string> nodes;  // two for R and C, three for an op-amp
    double value = 0.0;              // ohms or farads; unused for an op-amp

    bool operator==(const NetlistElement&) const = default;
};

using Netlist = std::vector<NetlistElement>;

inline constexpr const char* GroundNode = "0";
inline constexpr const char* InputNode = "in";
inline constexpr const char* OutputNode = "out";

}  // namespace zemplo
