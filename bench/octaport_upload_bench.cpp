// Parallel-port configuration of the simulated FPGA with a 1 MiB image,
// against a floor loop that writes the same words, makes the same polls and
// waits through the same bus seam, model and platform stand-in.
#include "benchratio.h"

#include <include/server/classtavbstreamdelivery.h>

#include <simfpga.h>
#include <simfpgaimage.h>
#include <vxsim.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
using namespace board::simfpga;
typedef std::vector<uint8_t> Bytes;

board::SimFpga::Options Quiet()
{
	board::SimFpga::Options o;
	o.bKeepReceived = false;
	o.bLogWords = false;
	o.bLogTck = false;
	return o;
}

struct Rig
{
	board::SimFpga fpga{Quiet()};
	uint8_t *base = nullptr;
	classTAVPlatform platform;
	std::unique_ptr<classTAVBStreamDeliveryModule> module;
	Rig()
	{
		vxsim::SetVirtualTicks(true);
		base = board::MapWindow(4, &fpga);
		module.reset(new classTAVBStreamDeliveryModule(base, &platform));
	}
	~Rig()
	{
		module.reset();
		board::UnmapWindow(base);
	}
};

const Bytes &Image1MiB()
{
	static Bytes image = MakeImage(MakePayload((1u << 20) - 16, 2));
	return image;
}

/* The fastest of a few runs: the figure is the cost of the work, not of
 * whatever else the machine was doing meanwhile. */
template <class F> double FastestOf(int runs, F f)
{
	double best = 1e30;
	for (int i = 0; i < runs; ++i)
	{
		auto t0 = std::chrono::steady_clock::now();
		f();
		std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
		best = d.count() < best ? d.count() : best;
	}
	return best;
}

inline void Put(Rig &r, uint32_t w)
{
	board::BusWrite(r.base, 4, __builtin_bswap32(w));
}

/* Polls a bit of the word as the path does: read, and wait a tick when clear. */
inline bool Poll(Rig &r, uint32_t mask, int times)
{
	for (int i = 0; i < times; ++i)
	{
		if (__builtin_bswap32(board::BusRead(r.base, 4)) & mask)
			return true;
		r.platform.Wait(1);
	}
	return false;
}

void Floor(benchmark::State &state)
{
	Rig r;
	const Bytes &image = Image1MiB();
	bool bOk = true;
	for (auto _ : state)
	{
		state.SetIterationTime(FastestOf(3, [&] {
			for (uint32_t w : {0xC00120u, 0xC00160u, 0xC00360u, 0xC00320u, 0xC00360u})
				Put(r, w);
			bOk &= Poll(r, 0x400u, 10000);
			Put(r, 0xC00220u);
			for (uint8_t b : image)
			{
				uint32_t w = 0xC00220u | uint32_t(ReverseBits(b)) << 13;
				Put(r, w);
				Put(r, w | 0x40u);
				Put(r, w);
			}
			Put(r, 0xC00320u);
			bOk &= Poll(r, 0x800u, 1000);
			r.platform.Wait(10);
		}));
	}
	if (!bOk)
		state.SkipWithError("configuration failed");
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}

void Upload(benchmark::State &state)
{
	Rig r;
	Bytes image = Image1MiB();
	/* "FPGA Cleared" once per upload would flood the report. */
	fflush(stdout);
	int saved = dup(1);
	int null = open("/dev/null", O_WRONLY);
	dup2(null, 1);
	bool bOk = true;
	for (auto _ : state)
	{
		state.SetIterationTime(FastestOf(3, [&] {
			bOk &= r.module->OctaportUpload(apiDWORD(image.size()), image.data()) == ecAPIFunctionSuccessful &&
				   r.fpga.Done();
		}));
	}
	fflush(stdout);
	dup2(saved, 1);
	close(saved);
	close(null);
	if (!bOk)
		state.SkipWithError("configuration failed");
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
} // namespace

BENCHMARK(Floor)->Name("octaport_upload/floor")->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();
BENCHMARK(Upload)->Name("octaport_upload/upload")->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseManualTime();
TAV_BENCH_TARGET("octaport_upload", 1.5, "1 MiB image over the parallel port within 1.5x of its bus words alone");
