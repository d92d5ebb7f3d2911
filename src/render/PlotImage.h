#pragma once
// The plot image as the main window holds it, and the font its labels are written in
// (the window's own font), shared by everything that draws the plot the window's way.

#include <QFont>
#include <QImage>

#include "PlotMath.h"

namespace zemplo::render {

inline constexpr int PlotImageWidth = PlotLayout::ImageWidth;
inline constexpr int PlotImageHeight = PlotLayout::ImageHeight;

// "Tahoma" at 11 pixels: the main window's font, inherited by the plot image.
inline QFont WindowFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    return font;
}

inline QImage NewPlotImage() { return QImage(PlotImageWidth, PlotImageHeight, QImage::Format_RGB32); }

}  // namespace zemplo::render
