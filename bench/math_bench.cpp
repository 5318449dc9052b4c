#include <benchmark/benchmark.h>
#include "engine/core/math.hpp"

// Euler round trip: used by every scene's placement reads.
static void BM_EulerRoundTrip(benchmark::State& state) {
  kc::Vec3 e(10, 20, 30);
  for (auto _ : state) {
    e = kc::to_euler(kc::euler(e));
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_EulerRoundTrip);
