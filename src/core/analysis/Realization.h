#pragma once
// A cascade's sections as op-amp stages with parts from standard series: for each section
// the topology, the parts chosen by an exact search over every combination of series
// values within the windows, and the built circuit as the nodal analysis has it.

#include <atomic>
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

// Op-amp stages want narrower windows than the passive circuits: E24 resistors in
// 1 kΩ … 1 MΩ, E12 capacitors in 1 nF … 1 µF.
struct PartWindows {
    PartWindow resistors{ESeries::E24, 1e3, 1e6};
    PartWindow capacitors{ESeries::E12, 1e-9, 1e-6};
};

// One candidate's parts for a topology, as its parts list orders them, and its score: the
// largest of the relative errors of fo, Q (second order), fn (the notch) and H.
struct PartChoice {
    std::vector<double> values;  // a divider's shunt part last
    SectionValues ideal;         // the closed forms' section for `values`
    double score;
    bool divided;  // the input part is split: a series part in its place, a shunt part after it
};

// The stage of a choice between `input` and `output`, its parts named as the topology names
// them (a divider's shunt part takes the next number of its type), its own nodes `prefix` +
// a letter.
Netlist StageNetlist(const TopologyInfo& topology, int kind, const PartChoice& choice, const std::string& input,
                     const std::string& output, const std::string& prefix);

// The best choice of `topology`'s parts for `target` (kind, h as a magnitude, fo, q, fn):
// the lowest score over every combination of series values in the windows; scores within
// 1e-12 tie and go to the impedance level (the geometric mean of the resistors) closest
// to the resistor window's middle on a log scale, then to the lower values in part order.
// Nothing when no combination comes within 5 % (of fo, Q, fn and H): no realisation.
// Throws RealizeStopped once `stop` is set (read between the combinations it enumerates).
std::optional<PartChoice> SearchParts(const TopologyInfo& topology, const CascadeElement& target,
                                      const PartWindows& windows, const std::atomic<bool>* stop = nullptr);

// A realisation given up through a stop flag.
struct RealizeStopped {};

// A section no topology realises in the windows; the message names the section and what
// would realise it.
struct RealizeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RealizeOptions {
    PartWindows windows;
    // The topology asked for every section; nothing: the automatic choice. A section whose
    // kind it does not cover falls back to the automatic choice (and says so).
    std::optional<Topology> topology;
    // Per section (by position), a topology asked for that section alone; it overrides
    // `topology` where set. Shorter than the cascade: the rest take `topology`.
    std::vector<std::optional<Topology>> sectionTopologies;
    // Read between sections and within each search: once set, RealizeCascade throws
    // RealizeStopped. A window's realisation runs beside it and must be able to give up.
    const std::atomic<bool>* stop = nullptr;
};


// Relative errors of the built section against its target; NaN where the kind has none.
struct SectionErrors {
    double h, fo, q, fn;
};

struct RealizedSection {
    int index;  // from 1
    CascadeElement target;
    Topology topology;
    bool fellBack;   // the topology asked for does not cover this kind
    bool inverting;  // the stage's gain is negative where H stands for a positive one
    std::string input, output;  // its nodes: "in" for the first, "out" for the last
    Netlist circuit;            // its parts with the cascade's designators (R1 … of the whole)
    SectionValues built;        // as the nodal analysis has it, op-amps of gain A0 = 10^6
    SectionErrors error;
    double gbwMinHz;  // the least GBW within 0.1 dB of the ideal op-amp's level (see MinimumGbw)
};

struct Realization {
    std::vector<RealizedSection> sections;
    int sign = 1;  // the cascade's: -1 for an odd number of inverting stages
};

// The topology the automatic choice takes for a section: the first of its kind's row whose
// gain reaches the section's (the buffered RC for first order, the unity-gain Sallen–Key for
// second-order low- and high-pass, multiple feedback where H is above 1, the
// multiple-feedback band-pass up to H0 = 2Q², the Tow–Thomas beyond and for the notch).
std::optional<Topology> AutomaticTopology(const CascadeElement& section);

// Every section realised, in order. Throws RealizeStopped once `options.stop` is set, and RealizeError for a section no topology realises
// within 5 % (of fo, Q, fn or H) with parts in the windows.
Realization RealizeCascade(std::span<const CascadeElement> sections, const RealizeOptions& options);

// The section's stage alone between "in" and "out", its parts as in the cascade.
Netlist SectionAlone(const RealizedSection& section);

// The whole circuit: every section's parts, in order.
Netlist CascadeNetlist(const Realization& realization);

// The built cascade at f: the product of its stages (each ends in an op-amp's output, which
// the next stage cannot load). Nothing where a stage does not solve.
std::optional<std::complex<double>> BuiltResponse(const Realization& realization, double f,
                                                  const OpAmpModel& opAmp = {});

// The built cascade at f with its phase and group delay. The phase is the sum of the
// sections' phases (each continuous from DC, an inverting stage counting 180 degrees as a
// negative H does) and of how far each stage's own angle lies from its section's, as a
// principal value: a one-pole op-amp far above its GBW can make that offset wrap. Along a sweep the offset is
// unwrapped (as the drawn circuits' phase is), so the phase stays continuous there too.
struct BuiltPoint {
    std::complex<double> h;
    double sectionsDeg, offsetDeg;
    double delayS;  // exact: -Re(H'(s)/H) of each stage, from the nodal analysis's derivative
    double PhaseDeg() const { return sectionsDeg + offsetDeg; }
};

// The built cascade read at many frequencies with one op-amp model; the sections its
// stages make with this model identified once.
class BuiltSampler {
public:
    BuiltSampler(const Realization& realization, const OpAmpModel& opAmp);

    // Nothing where a stage does not solve.
    std::optional<BuiltPoint> At(double f) const;

private:
    struct Stage {
        Netlist alone;
        int kind;
        SectionValue reference;
        // A notch whose zeros lie right of the axis turns half a turn down through its zero
        // where the section's turns up: its phase above fn is a turn below the section's.
        bool zerosRight;
    };
    std::vector<Stage> stages_;
    OpAmpModel opAmp_;
};

// The smallest GBW (to 1 %) for which the stage's level with the one-pole op-amp stays
// within 0.1 dB of its level with the ideal one at every frequency from fo/10 to 10·fo
// where the ideal level lies within 20 dB of its own maximum there.
double MinimumGbw(const Netlist& stage, double fo);

}  // namespace zemplo
