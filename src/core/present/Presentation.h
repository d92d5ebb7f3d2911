#pragma once
// The texts the window shows, written once for the window and zemplo-calc alike: result and
// range fields, the readout, the messages, and which results a circuit lists in what order.

#include <string>
#include <string_view>
#include <vector>

#include "AutoRange.h"
#include "Circuits.h"
#include "PlotTexts.h"

namespace zemplo {

inline constexpr std::string_view InvalidInputMessage = "入力データが不正または不足です";
inline constexpr std::string_view ZeroFrequencyMessage = "  0Hz is illegal in Log-scale";

// A result field: six characters, three decimals, a prefix letter ("1.592k").
std::string ResultText(double value);

// The same without its padding and the blank of unity ("1.592k", "470.000"), for tables and
// lines of text.
std::string BareResultText(double value);

// The four range fields after a calculation, in the order the plot reads them.
struct RangeFieldTexts {
    std::string levelMin, levelMax, freqMin, freqMax;
};
RangeFieldTexts RangeTexts(const PlotRange& range);

struct ShownResult {
    ResultField field;
    std::string_view label;
    double value;
};

// A calculation's results as the circuit's result fields list them (derived parts only when
// given: the twin-T's).
std::vector<ShownResult> ShownResults(const CircuitInfo& circuit, const CircuitResult& result,
                                      const TwinTComponents* derived);

}  // namespace zemplo
