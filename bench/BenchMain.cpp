// The benchmarks share one QGuiApplication (offscreen unless told otherwise), so the Qt
// canvas draws with the window's fonts as the program does.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "Fonts.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    zemplo::render::UseOwnFontConfiguration();
    QGuiApplication app(argc, argv);
    zemplo::render::PrepareGuiApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
