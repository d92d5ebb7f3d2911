#include "PlotFiles.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Application.h"
#include "Exit.h"
#include "QtCanvas.h"
#include "SvgCanvas.h"
#include "Text.h"

namespace zemplo::cli {

namespace {

// The path's bytes as given: a file name need not be valid UTF-8.
void WriteFile(const std::string& path, const char* data, std::size_t size)
{
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw OutputError("cannot write " + Quoted(path) + ": " + std::strerror(errno));
    const bool written = std::fwrite(data, 1, size, file) == size;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw OutputError("cannot write " + Quoted(path) + ": " + std::strerror(written ? errno : writeErrno));
}

}  // namespace

namespace {

// Qt's notes about the session (no XDG_RUNTIME_DIR, and the like) would only clutter a
// script's standard error; its errors still get there.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "zemplo-calc: Qt: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

std::unique_ptr<QGuiApplication> StartGui()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QtMessages);
    // Qt must not see our arguments: it would take options such as -platform from them.
    static int argc = 1;
    static char name[] = "zemplo-calc";
    static char* argv[] = {name, nullptr};
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    ui::PrepareApplication();
    return app;
}

void WritePlotPng(const std::string& path, const PlotRangeTexts& ranges)
{
    QImage image = ui::NewPlotImage();
    image.fill(Qt::white);
    {
        ui::QtCanvas canvas(image, ui::WindowFont());
        RedrawPlot(canvas, ranges, {});
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw OutputError("cannot encode the plot as PNG: " + writer.errorString().toStdString());
    WriteFile(path, png.constData(), std::size_t(png.size()));
}

void WritePlotSvg(const std::string& path, const PlotRangeTexts& ranges)
{
    SvgCanvas canvas(PlotLayout::ImageWidth, PlotLayout::ImageHeight, ui::WindowFont());
    RedrawPlot(canvas, ranges, {});
    const std::string document = canvas.Document();
    WriteFile(path, document.data(), document.size());
}

}  // namespace zemplo::cli
