#pragma once
// Modified nodal analysis of a netlist with op-amps, at one frequency.

#include <complex>
#include <limits>
#include <optional>
#include <string_view>

#include "Netlist.h"

namespace zemplo {

// An op-amp as a voltage-controlled voltage source: A0 with no GBW given ("ideal": a
// nullor differs from it by up to 0.25 dB near a transmission zero), otherwise the
// one-pole model A(s) = A0 / (1 + s·A0/(2π·GBW)).
struct OpAmpModel {
    double a0 = 1e6;
    double gbwHz = std::numeric_limits<double>::quiet_NaN();  // NaN: no pole

    std::complex<double> Gain(double f) const;
};

// V(output) / V(in) at f Hz. Nothing when the netlist does not solve: a node no part
// ties down, a part value that is not a positive number, an op-amp driving ground or the
// input, an element with the wrong number of nodes.
std::optional<std::complex<double>> NetlistResponse(const Netlist& netlist, std::string_view output, double f,
                                                    const OpAmpModel& opAmp = {});

// The transfer and its exact derivative by s = j 2 pi f (from the same factors): the group
// delay is -Re(dhds / h).
struct NetlistTransfer {
    std::complex<double> h, dhds;
};
// NetlistResponse's h, bit for bit, with its derivative; nothing where it gives nothing.
std::optional<NetlistTransfer> NetlistTransferAt(const Netlist& netlist, std::string_view output, double f,
                                                 const OpAmpModel& opAmp = {});

}  // namespace zemplo
