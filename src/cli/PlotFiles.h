#pragma once
// The plot as files, drawn by the renderer module that zemplo-calc loads only here: the
// PNG the window's image would hold after the calculation, and the same drawing as SVG.

#include <optional>
#include <string>

#include "Plot.h"

namespace zemplo::cli {

// Draws the plot of the element table over `ranges` into the files asked for, PNG first.
// OutputError when a file cannot be written, InternalError when the renderer cannot be
// loaded; arithmetic faults of the redraw throw ArithmeticFault.
void WritePlotFiles(const std::optional<std::string>& pngPath, const std::optional<std::string>& svgPath,
                    const PlotRangeTexts& ranges);

}  // namespace zemplo::cli
