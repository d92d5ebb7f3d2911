#pragma once
// What the circuit window and `zemplo-calc realize` show of a realised cascade: a section
// in words, the parts list as CSV, the SPICE file, the section table's cells and the small
// plot's curves of the built cascade against the ideal one.

#include <optional>
#include <string>
#include <vector>

#include "DesignView.h"
#include "Realization.h"

namespace zemplo {

// A part's value in engineering notation, at most four significant digits: "4.7n", "10k".
std::string RealizedPartText(double value);

// A section in three or four lines: its kind and topology, its parts, the built fo, Q, fn
// and H with their errors, and the least GBW (the text `zemplo-calc realize` writes).
std::string RealizedSectionText(const RealizedSection& section);

// The parts list as CSV, "designator,type,value,series,count": parts of equal type and value
// on one line, in order of first appearance.
std::string RealizationBom(const Realization& realization, const PartWindows& windows);

// The built circuit as a SPICE file, swept a decade either side of the sections' fo.
std::string RealizationSpice(const Realization& realization, const OpAmpModel& opAmp);

// One of the seven circuits as drawn (parts as NetworkResponse takes them, Rs before the
// input) as a SPICE file, its .ac sweep over fMin … fMax (a range that starts at 0 Hz or
// is not one: three decades below fMax, or up to 100 kHz).
std::string CircuitSpice(Circuit circuit, const CircuitValues& parts, double Rs, double fMin, double fMax);

// The circuit window's fields as typed: the series and value windows of the parts (the
// realisation's own by default), the op-amps' GBW (empty: ideal op-amps of gain 10^6).
struct RealizeFields {
    ESeries resistorSeries = ESeries::E24, capacitorSeries = ESeries::E12;
    std::u16string resistorMin = u"1k", resistorMax = u"1M", capacitorMin = u"1n", capacitorMax = u"1u";
    std::u16string gbw;
};

// The windows and the op-amp model, or what is wrong with the fields (Japanese).
struct RealizeReading {
    std::optional<PartWindows> windows;
    OpAmpModel opAmp;
    std::string message;
};
RealizeReading ReadRealizeFields(const RealizeFields& fields);

// The name a window gives a topology ("サレン・キー"), and the one for the automatic choice.
std::string TopologyLabel(Topology topology);
inline constexpr const char* AutomaticTopologyLabel = "自動";

// The topologies a section of `kind` can take, in table order.
std::vector<Topology> TopologiesFor(int kind);

// The section table: the columns after the number, the kind and the topology; cells empty
// where the kind has no such value.
std::vector<std::string> RealizedSectionHeadings();
std::vector<std::string> RealizedSectionCells(const RealizedSection& section);

// The built cascade's level against the ideal sections' over fMin … fMax (logarithmic), with
// the op-amps as `opAmp` models them. No target line (target NaN).
DesignCurves RealizationCurves(const Realization& realization, double fMin, double fMax, int points,
                               const OpAmpModel& opAmp);

}  // namespace zemplo
