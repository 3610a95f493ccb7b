// The main of every benchmark binary: the game's log is quiet, so that a
// benchmark's figures are not measured with console output in them.
#include <benchmark/benchmark.h>

#include "engine/platform/Log.hpp"

int main(int argc, char** argv) {
    fp::Log::SetConsoleLevel("off");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
