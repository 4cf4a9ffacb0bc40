// Keeps the harness honest: two loops of equal work must come out near 1x.
#include "benchratio.h"

#include <cstdint>

static void SumLoop(benchmark::State &state)
{
	for (auto _ : state)
	{
		uint64_t sum = 0;
		for (uint32_t i = 0; i < 4096; ++i)
			benchmark::DoNotOptimize(sum += i);
	}
}
BENCHMARK(SumLoop)->Name("harness_selftest/floor");
BENCHMARK(SumLoop)->Name("harness_selftest/same_loop");
TAV_BENCH_TARGET("harness_selftest", 1.2, "identical loops");
