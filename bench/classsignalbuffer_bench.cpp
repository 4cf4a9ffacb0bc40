// One JTAG drive step as the player builds it: clear eight samples, then
// draw five 8-bit pin patterns most significant first. The floor does the
// same bit work straight on an array.
#include "benchratio.h"

#include <include/common/classapilibrary.h>

#include <cstdint>
#include <cstring>

namespace
{

const unsigned kSignals[5] = {0, 1, 2, 3, 24};

void DriveStepFloor(benchmark::State &state)
{
	uint32_t samples[8];
	uint32_t patterns[5] = {0xFF, 0x00, 0x01, 0xA5, 0x00};
	for (auto _ : state)
	{
		memset(samples, 0, sizeof samples);
		for (int p = 0; p < 5; ++p)
			for (unsigned i = 0; i < 8; ++i)
				samples[i] = (samples[i] & ~(1u << kSignals[p])) | (((patterns[p] >> (7 - i)) & 1u) << kSignals[p]);
		benchmark::DoNotOptimize(samples);
		benchmark::DoNotOptimize(patterns);
		benchmark::ClobberMemory();
	}
}

void DriveStepSignalBuffer(benchmark::State &state)
{
	apiDWORD samples[8];
	uint32_t patterns[5] = {0xFF, 0x00, 0x01, 0xA5, 0x00};
	classSignalBuffer sb(0);
	sb.AttachBuffer(samples, 8);
	for (auto _ : state)
	{
		sb.ClearBuffer();
		for (int p = 0; p < 5; ++p)
			sb.SerializeRepetitiveBitSequence(0, patterns[p], 8, 1, (apiWORD)kSignals[p]);
		benchmark::DoNotOptimize(samples);
		benchmark::DoNotOptimize(patterns);
		benchmark::ClobberMemory();
	}
	sb.DetachBuffer();
}

} // namespace

BENCHMARK(DriveStepFloor)->Name("jtag_drive_step/floor");
BENCHMARK(DriveStepSignalBuffer)->Name("jtag_drive_step/signalbuffer");
// Six checked calls against a loop the compiler inlines and vectorises: about
// 5x here; an allocation or a copy per call would take it far past the target.
TAV_BENCH_TARGET("jtag_drive_step", 8.0, "drive step within 8x of the inlined bit loop");
