/*
 * benchratio.h - figures measured against their floor, side by side.
 *
 * A figure is a pair of benchmarks named "<figure>/floor" and
 * "<figure>/<subject>". The shared main (benchratio.cpp) runs every benchmark
 * of the executable and then prints, per figure, the subject's time over the
 * floor's time next to the target ratio registered with TAV_BENCH_TARGET.
 * Counters a benchmark sets (bit rates, peak memory) are printed beside it.
 *
 *   static void Floor(benchmark::State &s) { ... }
 *   static void Walk(benchmark::State &s) { ... }
 *   BENCHMARK(Floor)->Name("vector_walk/floor");
 *   BENCHMARK(Walk)->Name("vector_walk/addressgen");
 *   TAV_BENCH_TARGET("vector_walk", 10.0, "walk within 10x of memcpy");
 */
#ifndef BENCH_BENCHRATIO_H
#define BENCH_BENCHRATIO_H

#include <benchmark/benchmark.h>

namespace benchratio
{
int RegisterTarget(const char *figure, double maxRatio, const char *text);
}

#define TAV_BENCH_CONCAT2(a, b) a##b
#define TAV_BENCH_CONCAT(a, b) TAV_BENCH_CONCAT2(a, b)
#define TAV_BENCH_TARGET(figure, ratio, text)                                                    \
	static int TAV_BENCH_CONCAT(tav_bench_target_, __LINE__) =                                   \
		::benchratio::RegisterTarget(figure, ratio, text)

#endif
