/*
 * Runs one plot routine on two canvases, a pixel image encoded to PNG in memory and an SVG
 * document, and returns the bytes.
 */
#include "PlotFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <stdexcept>

#include "PlotImage.h"
#include "QtCanvas.h"
#include "SvgCanvas.h"

namespace zemplo::render {

std::string PlotPng(const PlotRangeTexts& ranges)
{
    QImage image = NewPlotImage();
    // A new QImage's pixels are uninitialised.
    image.fill(Qt::white);
    {
        // The inner scope ends the canvas's painter before the image is encoded.
        QtCanvas canvas(image, WindowFont());
        RedrawPlot(canvas, ranges, {});
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw std::runtime_error("cannot encode the plot as PNG: " + writer.errorString().toStdString());
    // The size is passed because PNG data contains zero bytes.
    return std::string(png.constData(), std::size_t(png.size()));
}

std::string PlotSvg(const PlotRangeTexts& ranges)
{
    SvgCanvas canvas(PlotLayout::ImageWidth, PlotLayout::ImageHeight, WindowFont());
    RedrawPlot(canvas, ranges, {});
    return canvas.Document();
}

}  // namespace zemplo::render
