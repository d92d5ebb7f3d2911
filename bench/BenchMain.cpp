// The benchmarks share one QGuiApplication (offscreen unless told otherwise), so the Qt
// canvas draws with the window's fonts as the program does.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "BenchRun.h"
#include "Fonts.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    zemplo::render::UseOwnFontConfiguration();
    QGuiApplication app(argc, argv);
    zemplo::render::PrepareGuiApplication();
    return zemplo::bench::RunBenchmarks(argc, argv);
}
