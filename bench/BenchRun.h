#pragma once
// The benchmark runs of the bench programs, after each has set up its application.
#include <benchmark/benchmark.h>

namespace zemplo::bench {

inline int RunBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zemplo::bench
