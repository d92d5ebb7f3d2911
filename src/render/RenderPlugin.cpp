// The plot renderer as a loadable module: zemplo-calc hands it the element table and the
// ranges, it draws with the window's plot code on Qt's offscreen platform.

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "ElementTable.h"
#include "Fonts.h"
#include "FpFault.h"
#include "PlotFiles.h"
#include "RenderPluginApi.h"

namespace {

void SetMessage(ZemploRenderJob& job, const char* text)
{
    const std::size_t n = std::min(std::strlen(text), sizeof job.message - 1);
    std::memcpy(job.message, text, n);
    job.message[n] = '\0';
}

// Qt's notes about the session (no XDG_RUNTIME_DIR, and the like) would only clutter a
// script's standard error; its errors still get there.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "zemplo-calc: Qt: %s\n", message.toLocal8Bit().constData());
}

void LoadTable(const double* table)
{
    using namespace zemplo;
    for (SlotColumn* column : {&ElementTable.Type, &ElementTable.H, &ElementTable.Fo, &ElementTable.Q,
                               &ElementTable.Fn}) {
        std::copy(table, table + SlotCount, column->begin());
        table += SlotCount;
    }
}

}  // namespace

#if defined(_WIN32)
#define ZEMPLO_RENDER_EXPORT __declspec(dllexport)
#else
#define ZEMPLO_RENDER_EXPORT __attribute__((visibility("default")))
#endif

extern "C" ZEMPLO_RENDER_EXPORT int zemplo_render_plot(ZemploRenderJob* job)
{
    using namespace zemplo;
    if (job->abi != ZemploRenderAbi) {
        SetMessage(*job, "the plot renderer belongs to another version of zemplo-calc");
        return ZemploRenderFailed;
    }
    try {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QtMessages);
        // Qt must not see the caller's arguments: it would take options such as -platform from them.
        static int argc = 1;
        static char name[] = "zemplo-calc";
        static char* argv[] = {name, nullptr};
        render::UseOwnFontConfiguration();
        QGuiApplication app(argc, argv);
        render::PrepareGuiApplication();

        LoadTable(job->table);
        SetArithmeticFaults(job->faults);
        const PlotRangeTexts ranges{{job->range[0], job->rangeLength[0]},
                                    {job->range[1], job->rangeLength[1]},
                                    {job->range[2], job->rangeLength[2]},
                                    {job->range[3], job->rangeLength[3]},
                                    job->logScale};
        if (job->png) {
            const std::string png = render::PlotPng(ranges);
            job->deliver(job->context, false, png.data(), png.size());
        }
        if (job->svg) {
            const std::string svg = render::PlotSvg(ranges);
            job->deliver(job->context, true, svg.data(), svg.size());
        }
        return ZemploRenderDone;
    } catch (const ArithmeticFault& fault) {
        job->faultKind = static_cast<int>(fault.kind());
        SetMessage(*job, fault.what());
        return ZemploRenderFault;
    } catch (const std::exception& e) {
        SetMessage(*job, e.what());
        return ZemploRenderFailed;
    } catch (...) {
        SetMessage(*job, "the plot renderer failed");
        return ZemploRenderFailed;
    }
}
