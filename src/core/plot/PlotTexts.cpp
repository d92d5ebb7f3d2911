/*
 * Formats the plot's bounds and readout; the frequency's engineering prefix runs straight into
 * "Hz", the level has none.
 */
#include "PlotTexts.h"

#include "Notation.h"

namespace zemplo {

std::string RangeBoundText(double value) { return FormatEng(value, 8, 4); }

std::string LevelBoundText(double value) { return FormatEng(value, 8, 3); }

std::string ReadoutText(double f, double v)
{
    return FormatEng(f, 8, 3) + "Hz   " + FormatFixed(v, 8, 3) + "dB";
}

}  // namespace zemplo
