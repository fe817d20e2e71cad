#pragma once
// The benchmark programs that print a summary of their own run Google Benchmark first, all in
// the same way.
#include <benchmark/benchmark.h>

namespace rc::bench {

/// Runs the registered benchmarks; false when the command line held an argument nobody knows.
inline bool RunBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

}  // namespace rc::bench
