/*
 * Turns calculated numbers into the texts of the result and range fields, and picks the results a
 * circuit lists. ShownResults delivers plain numbers; formatting them is a separate step through
 * ResultText or its trimmed form, BareResultText.
 */
#include "Presentation.h"

#include "Notation.h"

namespace zemplo {

std::string ResultText(double value) { return FormatEng(value, 6, 3); }

std::string BareResultText(double value)
{
    std::string text = ResultText(value);
    const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    // A text of blanks alone has no character to cut from and is returned as it is.
    return first == std::string::npos ? text : text.substr(first, last - first + 1);
}

RangeFieldTexts RangeTexts(const PlotRange& range)
{
    return {RangeBoundText(range.levelMin), RangeBoundText(range.levelMax), RangeBoundText(range.freqMin),
            RangeBoundText(range.freqMax)};
}

std::vector<ShownResult> ShownResults(const CircuitInfo& circuit, const CircuitResult& result,
                                      const TwinTComponents* derived)
{
    std::vector<ShownResult> shown;
    for (int i = 0; i < circuit.resultCount; ++i) {
        const ResultEntry& entry = circuit.results[i];
        double value = 0.0;
        switch (entry.field) {
        case ResultField::R2: case ResultField::R3: case ResultField::C2: case ResultField::C3:
            // The continue skips the whole loop pass, not just the switch, so without derived
            // parts the entry is dropped instead of being listed as 0.
            if (!derived)
                continue;
            value = entry.field == ResultField::R2   ? derived->R2
                    : entry.field == ResultField::R3 ? derived->R3
                    : entry.field == ResultField::C2 ? derived->C2
                                                    : derived->C3;
            break;
        case ResultField::Gain: value = result.H; break;
        case ResultField::Frequency: value = result.F; break;
        case ResultField::Q: value = result.Q; break;
        case ResultField::Notch: value = result.Fn; break;
        }
        shown.push_back({entry.field, entry.label, value});
    }
    return shown;
}

}  // namespace zemplo
