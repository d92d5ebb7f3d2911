#pragma once
// Active realisations of the element kinds: for each topology the parts it is built from,
// the section its parts make with ideal op-amps (closed forms, for the search), and the
// netlist of a built section. The analysed response of that netlist is the truth the
// closed forms are tested against and the built values are read from.

#include <array>
#include <complex>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ElementKinds.h"
#include "Netlist.h"
#include "NodalAnalysis.h"

namespace zemplo {

// A section's values: H as the element table means it (a magnitude here; the sign is the
// stage's), fo and Q, and fn for the notch. NaN where a kind has none.
struct SectionValues {
    double h, fo, q, fn;
    // The zeros' Q of a second-order all-pass (the mirror of the poles' where the stage is an
    // all-pass) and of a built notch (its zeros leave the axis with real op-amps): positive
    // where they lie right of the axis, negative left of it. NaN for the other kinds.
    double qz = std::numeric_limits<double>::quiet_NaN();
};

struct TopologyPart {
    std::string_view name;  // within the section: "R1", "C2"
    PartType type;
};

// How the exact search walks a topology's parts: the parts named in `walks` are walked in
// that order, each outward from the value that brings its quantity closest to the target
// and only as far as that quantity's error can still beat the best score; every other part
// is enumerated. A walked part's quantity must depend only on the enumerated parts, the
// parts walked before it and itself: H on the gain part, fo/Q on the bandwidth part, fo
// on the frequency part, the gain at high frequencies (a notch's) on its part, fn on the notch part.
// A part listed as Every is enumerated whole at its place among the walks (later than the
// enumeration of the rest), where it changes none of the quantities walked before it.
enum class Walked { Gain, Bandwidth, Frequency, HighFrequencyGain, Notch, Every };
struct WalkStep {
    int part;
    Walked quantity;
};
struct SearchPlan {
    std::array<WalkStep, 5> walks;
    int walkCount;
    int inputPart;  // the part from the input, which a divider replaces; -1: none
};

struct TopologyInfo {
    Topology id;
    std::string_view name;  // as zemplo-calc takes it: "sallen-key"
    bool inverting;
    bool unityGain;  // H is 1 whatever the parts: other gains need an input divider
    // Whether the stage for `kind` can give the gain |h| at quality q, as the automatic
    // choice asks (the kinds it realises are their rows' fact, see ElementKinds).
    bool (*reaches)(int kind, double h, double q);
    // The parts of `kind`'s stage, in the order the values are given.
    std::span<const TopologyPart> (*parts)(int kind);
    // The section the parts make with ideal op-amps; nothing where they cannot make one.
    std::optional<SectionValues> (*ideal)(int kind, std::span<const double> values);
    // The stage between `input` and `output`, its own nodes named `prefix` + a letter, its
    // parts named `prefix`-free as `parts` lists them (the caller numbers them).
    Netlist (*netlist)(int kind, std::span<const double> values, const std::string& input,
                       const std::string& output, const std::string& prefix);
    SearchPlan (*plan)(int kind);
};

const TopologyInfo& TopologyAt(Topology topology);
std::span<const TopologyInfo> Topologies();
// Whether the topology realises `kind`: the kind's row lists it.
bool Covers(const TopologyInfo& topology, int kind);

// The section a netlist makes between "in" and `output`, read from its analysed response as
// the kind's form: the first- or second-order rational function fitted exactly at three
// frequencies around `nearHz`. `inverting` is set where the gain that H stands for is negative.
struct IdentifiedSection {
    SectionValues values;
    bool inverting;
};
std::optional<IdentifiedSection> IdentifySection(int kind, const Netlist& netlist, std::string_view output,
                                                 double nearHz, const OpAmpModel& opAmp = {});

}  // namespace zemplo
