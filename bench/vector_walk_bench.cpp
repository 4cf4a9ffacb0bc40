// The loop of a device's vector function: a 16384-element DOUBLE input vector
// walked element by element into a DOUBLE output vector through their address
// generators, both walks restarted afterwards, against memcpy of the same bytes.
// Heap allocations during the timed loop are counted and reported per walk.
#include "benchratio.h"

#include <include/common/classvector.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <tests/support/allocationcounter.h>

namespace
{
const apiDWORD kElements = 16384;

// Built as the generated server applications build their vectors.
std::unique_ptr<classVector> MakeVector(enVectorPortSelection ecPort)
{
	structDimension t, z, y, x;
	for (structDimension *d : {&t, &z, &y, &x})
	{
		std::memset(d, 0, sizeof *d);
		d->dwSize = 1;
		d->lwModulus = 1;
	}
	x.dwSize = kElements;
	x.lwModulus = (int32_t)kElements;
	x.lwStride = 1;
	std::unique_ptr<classVector> v(new classVector(ecPort, &t, &z, &y, &x, TRUE, nullptr,
												   ecVectorElementTypeAPIDOUBLE, sizeof(double)));
	v->bLinearAddressPattern = TRUE;
	/* The input carries the test application's pattern; the output starts zeroed. */
	double *p = (double *)v->ptrData;
	for (apiDWORD i = 0; ecPort == ecInputPort && i < kElements; ++i)
		p[i] = (double)(i % 256);
	return v;
}

void Memcpy(benchmark::State &state)
{
	auto vi = MakeVector(ecInputPort);
	auto vo = MakeVector(ecOutputPort);
	for (auto _ : state)
	{
		std::memcpy(vo->ptrData, vi->ptrData, kElements * sizeof(double));
		benchmark::ClobberMemory();
	}
	state.SetBytesProcessed((int64_t)state.iterations() * kElements * sizeof(double));
}

void AddressGeneratorWalk(benchmark::State &state)
{
	auto owner_i = MakeVector(ecInputPort);
	auto owner_o = MakeVector(ecOutputPort);
	pntr_classVector ptrVi0 = owner_i.get();
	pntr_classVector ptrVo0 = owner_o.get();
	unsigned long before = allocationcounter::Count();
	for (auto _ : state)
	{
		for (apiDWORD i = 0; i < kElements; ++i)
		{
			ptrVo0->ptrUploadAddressGenerator->SequenceAddress();
			ptrVo0->ptrUploadAddressGenerator->CalculateOffset();
			apiDWORD dwVo0Offset = ptrVo0->ptrUploadAddressGenerator->dwOffset;
			ptrVi0->ptrDownloadAddressGenerator->SequenceAddress();
			ptrVi0->ptrDownloadAddressGenerator->CalculateOffset();
			apiDWORD dwVi0Offset = ptrVi0->ptrDownloadAddressGenerator->dwOffset;
			*(((double *)ptrVo0->ptrData) + dwVo0Offset) = *(((double *)ptrVi0->ptrData) + dwVi0Offset);
		}
		ptrVi0->Reset();
		ptrVo0->Reset();
		benchmark::ClobberMemory();
	}
	unsigned long allocations = allocationcounter::Count() - before;
	state.SetBytesProcessed((int64_t)state.iterations() * kElements * sizeof(double));
	state.counters["allocs_per_walk"] =
		state.iterations() ? (double)allocations / (double)state.iterations() : 0.0;
	if (std::memcmp(ptrVo0->ptrData, ptrVi0->ptrData, kElements * sizeof(double)) != 0)
		state.SkipWithError("the walk did not copy the input");
}
} // namespace

BENCHMARK(Memcpy)->Name("vector_walk/floor");
BENCHMARK(AddressGeneratorWalk)->Name("vector_walk/addressgen");
TAV_BENCH_TARGET("vector_walk", 10.0, "16384 doubles walked through both generators vs memcpy");
