#pragma once
// What the design window reads and shows: the request from its fields and the main window's
// values, its messages (what is wrong and what is possible), the candidate table, the texts
// a candidate writes into the main window, and the small plot of a candidate as built
// against the ideal response, with its tolerance band.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Design.h"
#include "Messages.h"
#include "Tolerance.h"
#include "VectorCanvas.h"

namespace zemplo {

// The series the window offers, finest last.
inline constexpr std::array<ESeries, 6> DesignSeriesChoices{ESeries::E6,  ESeries::E12, ESeries::E24,
                                                            ESeries::E48, ESeries::E96, ESeries::E192};

// The parts of a circuit the user can fix: the ones typed in the main window but k.
std::vector<Field> DesignParts(Circuit circuit);
// "fa", "fo" or (twin-T) "fn": the target frequency's name.
std::string TargetName(Circuit circuit);
bool TakesQTarget(Circuit circuit);  // second order but the twin-T
bool TakesK(Circuit circuit);        // the twin-T
bool TakesGainTarget(Circuit circuit);  // the band-pass ladders

// The window's fields as typed.
struct DesignFields {
    std::u16string frequency, q, k;         // targets (Q and k where the circuit takes them)
    std::u16string gain;                    // the band-pass ladders' H; empty: the highest reached
    std::u16string toleranceR, toleranceC;  // percent; empty: none
    ESeries resistorSeries = ESeries::E24, capacitorSeries = ESeries::E12;
    // The value windows, as typed: "100" … "1M" and "100p" … "10u" by default.
    std::u16string resistorMin = u"100", resistorMax = u"1M", capacitorMin = u"100p", capacitorMax = u"10u";
    std::array<bool, FieldCount> fixed{};   // by Field: fix that part at the main window's value
};

// A request and the tolerances, or what is wrong with the fields. A fixed part takes the main
// window's text for it (`mainTexts`, by Field); an optional load is fixed as it stands there
// (absent when empty or ∞) or, unchecked, left out.
struct DesignReading {
    std::optional<DesignRequest> request;
    Tolerances tolerances;
    std::string message;
};
DesignReading ReadDesign(Circuit circuit, const DesignFields& fields,
                         const std::array<std::u16string, FieldCount>& mainTexts, int top);

// What the window or zemplo-calc says when the search refuses the request: for a Q or a
// frequency out of reach, the range the circuit has with the fixed parts and the series.
std::string DesignFailureMessage(const DesignRequest& request, const DesignError& error, MessageAudience audience);

// The candidate table: headings, and one row of cells per candidate (parts, the built
// frequency and its error in percent, Q and its error, the twin-T's notch and depth).
std::vector<std::string> CandidateHeadings(Circuit circuit, bool qTarget);
std::vector<std::string> CandidateCells(Circuit circuit, const DesignCandidate& candidate, bool qTarget);

// A part's value as the main window reads it back exactly ("4.7n", "1.02k", "976").
std::string PartText(double value);

// The main window's value fields for a candidate, by Field: the chosen parts, the twin-T's k,
// ∞ for a load left out; nothing (empty) where the main window's text stays (fixed parts,
// fields the circuit does not type).
std::array<std::u16string, FieldCount> AppliedTexts(Circuit circuit, const DesignCandidate& candidate,
                                                    const DesignFields& fields,
                                                    const std::array<std::u16string, FieldCount>& mainTexts);

// The candidate's curves over two decades around the target: the ideal response (the
// circuit's section with the built gain at exactly the target frequency and Q), the circuit
// as built from its parts, and with tolerances the lowest and highest level of the parts'
// variations.
struct DesignCurves {
    std::vector<double> freq, ideal, built, low, high;
    double target = 0.0;
};
DesignCurves CandidateCurves(const DesignRequest& request, const DesignCandidate& candidate,
                             const Tolerances& tolerances, int points);

// The small plot of the curves: level in dB over a logarithmic frequency axis; the band
// shaded, the ideal dashed, the built curve over them, the target marked. As deviations,
// every curve less the ideal (dB, the ideal a line at 0), where a tolerance band of a
// fraction of a dB is readable.
enum class DesignChartMode { Level, Deviation };
void DrawDesignChart(VectorCanvas& canvas, const DesignCurves& curves, double width, double height,
                     DesignChartMode mode = DesignChartMode::Level);

}  // namespace zemplo
