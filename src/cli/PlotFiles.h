#pragma once
// The plot as files: the PNG the window's image would hold after the calculation, and the
// same drawing as SVG. Both are drawn by the core's plot code on a canvas.

#include <QFont>
#include <QGuiApplication>
#include <memory>
#include <string>

#include "Plot.h"
#include "PlotImage.h"

namespace zemplo::cli {

// The Qt application that fonts and images need: on the offscreen platform unless
// QT_QPA_PLATFORM names another, so no display is needed; fonts prepared as the
// window's are. Keep it alive while drawing.
std::unique_ptr<QGuiApplication> StartGui();

// Redraws the plot on the window's image and writes it as PNG. OutputError when the
// file cannot be written.
void WritePlotPng(const std::string& path, const PlotRangeTexts& ranges);

// Redraws the plot as SVG, text measured with the window's font, and writes it.
void WritePlotSvg(const std::string& path, const PlotRangeTexts& ranges);

}  // namespace zemplo::cli
