#pragma once
// The plot as file contents: the PNG the window's image would hold, and the same drawing
// as SVG. Both are drawn by the core's plot code from the element table as it stands.

#include <string>

#include "Plot.h"

namespace zemplo::render {

// Redraws the plot on an image of the window's and encodes it as PNG. Throws
// std::runtime_error when the encoder fails; arithmetic faults throw where they arise.
std::string PlotPng(const PlotRangeTexts& ranges);

// Redraws the plot as an SVG document, text measured with the window's font.
std::string PlotSvg(const PlotRangeTexts& ranges);

}  // namespace zemplo::render
