#pragma once
// The eight element kinds of a cascade: one row per kind holds what the kind is (its name,
// order and which values it uses) and its section as a pure function of the section's values.
// Everything else that depends on a kind looks it up here; a new fact about the kinds (how a
// kind is built, its state-space form) is a new column of these rows.

#include <array>
#include <complex>
#include <span>
#include <string_view>

#include "FpFault.h"

namespace zemplo {

// Element kinds as stored in the Type column (integral doubles).
enum ElementKind {
    FirstOrderLowPass = 1, FirstOrderHighPass, SecondOrderLowPass, SecondOrderHighPass,
    SecondOrderBandPass, SecondOrderNotch, FirstOrderAllPass, SecondOrderAllPass
};
inline constexpr int ElementKindCount = 8;

// The op-amp stages that realise sections (their circuits and searches live with the
// analysis; the kinds' rows name them here).
enum class Topology {
    FirstOrderBuffer,    // RC into a non-inverting buffer (kinds 1, 2)
    SallenKey,           // unity-gain Sallen–Key (kinds 3, 4)
    SallenKeyEqual,      // equal-component Sallen–Key, Q set by the gain (kinds 3, 4)
    MultipleFeedback,    // inverting multiple-feedback stage (kinds 3, 4, 5)
    FirstOrderAllPass,   // RC phase shifter with equal feedback resistors (kind 7)
    SecondOrderAllPass,  // the multiple-feedback band-pass with a divider on its + input (kind 8)
    TowThomas,           // three op-amps: band-pass, and the notch by feeding the integrators (kinds 5, 6)
};
inline constexpr int TopologyCount = 7;

// The level that stands for a zero magnitude.
inline constexpr double ZeroPowerLevel = -999.99;

// One section's values as the element table holds them; Q and Fn matter only where the kind
// uses them. H of a notch whose Fn lies above Fo is its 0 Hz gain.
struct SectionValue {
    double h = 0.0, fo = 0.0, q = 0.0, fn = 0.0;
};

struct PhaseDelay {
    double phaseDeg;  // degrees
    double delayS;    // group delay -dphi/domega, seconds
};

// The angle (radians) of a section's frequency-dependent factors and their group delay in
// units of 1/(2 pi Fo).
struct FactorAngles {
    double angle, delay;
};

// The frequencies that frame one section on the plot.
struct FrequencySpan {
    Real lower, upper;
};

// A section's state-space form in its own normalised time tau = 2 pi Fo t:
// dx/dtau = a x + b u, y = c x + d u. The state x1 is the output of 1 / (denominator), whose
// DC gain is 1, so every state is of the signal's size and a long cascade stays well scaled.
struct SectionStateSpace {
    int order = 0;  // 0: a zero section (a kind outside 1..8)
    std::array<std::array<double, 2>, 2> a{};
    std::array<double, 2> b{}, c{};
    double d = 0.0;       // the gain at infinite frequency
    double dcGain = 0.0;  // the gain at 0 Hz, exactly (H for a notch whose Fn lies above Fo)
};

// A section's numerator in p = s / (2 pi Fo), b0 + b1 p + b2 p^2 (b2 = 0 for first order),
// over its denominator 1 + p or 1 + p/Q + p^2.
struct SectionNumerator {
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
};

struct ElementKindInfo {
    int kind;
    std::u16string_view name;  // "1st-Ord LPF" ...; also the entry window's list item
    int order;                 // 1 or 2
    bool usesQ;
    bool usesFn;
    // The section at f (Hz), with p = j f / Fo: H/(1+p), H p/(1+p), H/(p^2+p/Q+1), H p^2/(...),
    // H (p/Q)/(...), H' (p^2+c)/(...) with c = (Fn/Fo)^2 and H' = H/c when Fn > Fo,
    // H (1-p)/(1+p), H (p^2-p/Q+1)/(...). Above Fo it is evaluated with 1/p, so that no power of
    // f/Fo overflows where the section itself is finite.
    std::complex<double> (*response)(const SectionValue& section, double f) noexcept;
    // The phase before the sign of H, and the group delay, analytic: the angles of the
    // section's factors and the derivative of their sum. Fo and, where used, Q are not 0.
    FactorAngles (*phaseDelay)(const SectionValue& section, double f) noexcept;
    // The largest magnitude of the section over all frequencies.
    double (*peak)(const SectionValue& section) noexcept;
    // The plot range that frames a section of this kind at F with quality Q, with checked
    // arithmetic (a fault throws when faults are on).
    FrequencySpan (*frame)(Real F, Real Q);
    // The section's numerator (its state-space form and its behavioural netlist follow
    // from it). Fo and, where used, Q are positive.
    SectionNumerator (*numerator)(const SectionValue& section) noexcept;
    // The topologies that realise a section of this kind, in the order the automatic choice
    // prefers them: it takes the first whose gain reaches the section's.
    std::span<const Topology> topologies;
};

extern const std::array<ElementKindInfo, ElementKindCount> ElementKinds;

// The row of kind 1..8; nullptr for codes outside.
const ElementKindInfo* ElementKindAt(int kind) noexcept;

// The kind names in code order (also the entry window's list).
extern const std::array<std::u16string_view, ElementKindCount> ElementKindItems;
// The name of kind 1..8; empty for codes outside.
std::u16string_view ElementKindName(int kind);
// The order of a kind (1 or 2); 0 for codes outside 1..8.
int ElementKindOrder(int kind);
bool ElementKindUsesQ(int kind);   // false outside 1..8
bool ElementKindUsesFn(int kind);  // false outside 1..8
// The topologies that realise a kind, in order of preference; none outside 1..8.
std::span<const Topology> ElementKindTopologies(int kind);
// The kind a name gives (ASCII letter case ignored), 0 when it names none.
int ElementKindOf(std::u16string_view text);

// The section of a kind at f; 0 for a kind outside 1..8.
std::complex<double> SectionResponse(int kind, const SectionValue& section, double f) noexcept;

// The state-space form of a kind's section; a zero section (order 0) for a kind outside 1..8.
SectionStateSpace SectionStateSpaceOf(int kind, const SectionValue& section) noexcept;

// The numerator of a kind's section; 0 for a kind outside 1..8.
SectionNumerator SectionNumeratorOf(int kind, const SectionValue& section) noexcept;

// 20 log10 |section|; ZeroPowerLevel where the section is exactly 0, NaN for a kind outside 1..8.
double SectionLevel(int kind, const SectionValue& section, double f) noexcept;

// The section's phase in degrees, continuous from 0 Hz, and its group delay in seconds. A kind
// outside 1..8 gives 0 and 0; Fo = 0, or Q = 0 for a kind that uses Q, gives NaN. Where the
// section is exactly 0 its phase is that of its other factors.
PhaseDelay SectionPhaseDelay(int kind, const SectionValue& section, double f) noexcept;

// Whether SectionPhaseDelay has a phase for the section on this row (Fo, and Q where the kind
// uses it, not 0); and SectionPhaseDelay itself for such a section, with the row found once
// for a sweep.
bool HasPhase(const ElementKindInfo& row, const SectionValue& section) noexcept;
PhaseDelay RowPhaseDelay(const ElementKindInfo& row, const SectionValue& section, double f) noexcept;

// An angle in degrees as its principal value in (-180, 180]; NaN stays NaN.
double PrincipalPhase(double degrees) noexcept;

}  // namespace zemplo
