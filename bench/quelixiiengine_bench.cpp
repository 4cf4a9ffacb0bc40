// The engine's Vi0Vo0Fc on 16384 doubles against memcpy of the same bytes:
// the copy walks both vectors through their address generators one element
// at a time and resets them afterwards, with no allocation per element.
#include "benchratio.h"

#include <_builds/server/corvale/devices/quelixiiengine/classquelixiiengine.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <tests/support/allocationcounter.h>

namespace
{
// Times the engine's Vi0Vo0Fc on 16384 doubles against a plain memcpy of the same bytes, and
// registers both under one figure with a 10x target. Vectors builds one input and one output
// vector and fills the input, and Vi0Vo0Fc counts the allocations made in its timed loop.
constexpr apiDWORD kElements = 16384;

struct Vectors
{
	structDimension one = {1, 0, 0, 0, 0, 1, 0, 0};
	structDimension axis = {kElements, 0, 0, 0, 1, int32_t(kElements), 0, 0};
	classVector vi{ecInputPort, &one, &one, &one, &axis, TRUE, nullptr, ecVectorElementTypeAPIDOUBLE,
				   int32_t(sizeof(double))};
	classVector vo{ecOutputPort, &one, &one, &one, &axis, TRUE, nullptr, ecVectorElementTypeAPIDOUBLE,
				   int32_t(sizeof(double))};
	Vectors()
	{
		// The input is written as contiguous doubles, i * 0.5, so element 3 holds 1.5.
		double *p = static_cast<double *>(vi.ptrData);
		for (apiDWORD i = 0; i < kElements; ++i)
			p[i] = i * 0.5;
	}
};

void Memcpy(benchmark::State &state)
{
	std::vector<double> in(kElements, 1.0), out(kElements);
	for (auto _ : state)
	{
		std::memcpy(out.data(), in.data(), kElements * sizeof(double));
		// Without these, the compiler could drop a copy whose result is never read.
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	// Each iteration counts 16384 * 8 = 131072 bytes.
	state.SetBytesProcessed(int64_t(state.iterations()) * kElements * sizeof(double));
}

void Vi0Vo0Fc(benchmark::State &state)
{
	std::vector<apiBYTE> window(64);
	classTAVPlatform platform;
	classQuelixIIEngine engine(0, 0, window.data(), &platform);
	Vectors v;
	structQuelixIIEngineFunctionControl fc = {kElements};
	// The count is read after setup, so the engine's and the vectors' own allocations stay out of
	// the per-call figure.
	unsigned long ulBefore = allocationcounter::Count();
	for (auto _ : state)
	{
		engine.Vi0Vo0Fc(&v.vi, &v.vo, &fc);
		benchmark::DoNotOptimize(v.vo.ptrData);
		benchmark::ClobberMemory();
	}
	// A zero iteration count is divided as 1, giving 0 instead of a division by zero.
	state.counters["allocs_per_call"] =
		double(allocationcounter::Count() - ulBefore) / double(state.iterations() ? state.iterations() : 1);
	state.SetBytesProcessed(int64_t(state.iterations()) * kElements * sizeof(double));
}
} // namespace

BENCHMARK(Memcpy)->Name("engine_vi0vo0fc_16384/floor");
BENCHMARK(Vi0Vo0Fc)->Name("engine_vi0vo0fc_16384/engine");
TAV_BENCH_TARGET("engine_vi0vo0fc_16384", 10.0, "Vi0Vo0Fc within 10x of memcpy");
