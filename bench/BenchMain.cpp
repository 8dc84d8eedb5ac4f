// The benchmarks' entry point: Google Benchmark's own main, with the engine log kept off standard
// error so that a run prints the benchmark table and nothing else.

#include "platform/core/Log.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    eng::Log::SetEchoToStderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
