#pragma once
// What the element list window does with a whole cascade: synthesis from its header fields,
// the cascade it saves, and the plot range that frames a cascade. Texts are the window's.

#include <optional>
#include <string>

#include "AutoRange.h"
#include "ElementGrid.h"
#include "Synthesis.h"

namespace zemplo {

// The requirements the header fields state, or what is wrong with them. An empty Ap, As or
// Ws takes the synthesis default (3.0103 dB, 40 dB, 2); the frequency (and for BPF and BEF
// the bandwidth) must be given; the order is always the smallest that meets them.
struct RequirementsReading {
    std::optional<SynthesisRequirements> requirements;
    std::string message;
};
RequirementsReading ReadRequirements(const ElementHeaderTexts& header);

// Why Synthesize gave no cascade, in the window's words: what is wrong, and what is possible.
std::string SynthesisMessage(const SynthesisRequirements& requirements, const SynthesisResult& result);

// The range that frames a cascade: the frequencies from below its lowest to above its highest
// passband or stopband edge (at least half a decade beyond each, more for wide ones), the
// levels from +5 dB down to 20 dB below As. Without requirements in the header (no filter type
// that names edges) the elements' own frequencies stand for the edges and As for 40 dB.
// Nothing when the table names no frequency above 0, or when the range lies where the range
// fields cannot show it (a bound that would print as 0 or as asterisks): see FrameCascade.
std::optional<PlotRange> CascadeFrame(const TElementTable& table);

struct CascadeFraming {
    std::optional<PlotRange> range;
    bool beyondFields = false;  // frequencies to frame by, but no range the fields can show
};
CascadeFraming FrameCascade(const TElementTable& table);

// Said once when a cascade cannot be framed: the range stays as it was.
inline constexpr const char* CascadeBeyondRangeMessage =
    "素子の周波数がグラフに表示できる範囲の外にあるため、表示範囲は変えません。";

// What the list window holds as a table: its header fields and grid rows read as
// ReadElementList reads them, except that where a field or a row still shows what `shown`
// holds, the value is `shown`'s, so that a synthesised or opened cascade keeps its digits.
TElementTable ListCascade(const TElementGrid& grid, const ElementHeaderTexts& header, const TElementTable& shown);

// Why the list cannot be saved as a cascade file that reads back (a row without a known
// kind, a gap, FO or a needed Q of 0), naming the row; nothing when it can.
std::optional<std::string> ListCascadeProblem(const TElementGrid& grid, const TElementTable& cascade);

}  // namespace zemplo
