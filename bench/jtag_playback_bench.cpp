// JTAG playback on the simulated FPGA: the player against a floor loop that
// makes the same interface-word accesses and tick waits through the same bus
// seam, model and platform stand-in; and the peak memory of a 16 MiB image.
#include "benchratio.h"

#include <include/server/classtavbstreamdelivery.h>

#include <simfpga.h>
#include <simfpgaimage.h>
#include <vxsim.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace board::simfpga;
typedef std::vector<uint8_t> Bytes;

uint32_t Swap(uint32_t w)
{
	return __builtin_bswap32(w);
}

board::SimFpga::Options Quiet()
{
	board::SimFpga::Options o;
	o.bKeepReceived = false;
	o.bLogWords = false;
	o.bLogTck = false;
	return o;
}

/* Peak memory does not depend on the waits between clock edges; this
 * platform skips them so that 16 MiB play in reasonable time. */
class NoWaitPlatform : public classTAVPlatform
{
public:
	enAPIReturnCodes Wait(apiDWORD) override { return ecAPIFunctionSuccessful; }
};

template <class Platform = classTAVPlatform> struct Rig
{
	board::SimFpga fpga{Quiet()};
	uint8_t *base = nullptr;
	Platform platform;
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
	enAPIReturnCodes Play(Bytes &s) { return module->JTAGUpload(apiDWORD(s.size()), s.data()); }
};

const Bytes &Image1MiB()
{
	static Bytes image = MakeImage(MakePayload((1u << 20) - 16, 1));
	return image;
}

/* One sample as the player writes it: read-modify-write of the word three
 * times (sample, TCK high, TCK low) with a zero-tick wait after the first two. */
inline void FloorSample(Rig<> &r, uint32_t w)
{
	benchmark::DoNotOptimize(board::BusRead(r.base, 4));
	board::BusWrite(r.base, 4, Swap(w));
	r.platform.Wait(0);
	benchmark::DoNotOptimize(board::BusRead(r.base, 4));
	board::BusWrite(r.base, 4, Swap(w | 0x2u));
	r.platform.Wait(0);
	benchmark::DoNotOptimize(board::BusRead(r.base, 4));
	board::BusWrite(r.base, 4, Swap(w));
}

void Floor(benchmark::State &state)
{
	Rig<> r;
	const Bytes &image = Image1MiB();
	/* Into Shift-DR of the configuration register, outside the timing. */
	Bytes setup = {kOpSTATE, 1, kOpSIR, kIrLength, kCFG_IN, kOpSDRSIZE, 0, 0, 0, 0, kOpSDR};
	r.Play(setup);
	for (auto _ : state)
	{
		for (size_t i = 0; i < image.size(); ++i)
			for (int k = 7; k >= 0; --k)
				FloorSample(r, 0x00A00001u | (((image[i] >> k) & 1u) << 3));
	}
	state.counters["bits_per_s"] =
		benchmark::Counter(double(image.size()) * 8, benchmark::Counter::kIsIterationInvariantRate);
}

void Player(benchmark::State &state)
{
	Rig<> r;
	const Bytes &image = Image1MiB();
	Bytes stream = MakeJtagConfigurationStream(image);
	for (auto _ : state)
	{
		if (r.Play(stream) != ecAPIFunctionSuccessful || !r.fpga.Done())
		{
			state.SkipWithError("configuration failed");
			break;
		}
	}
	state.counters["bits_per_s"] =
		benchmark::Counter(double(image.size()) * 8, benchmark::Counter::kIsIterationInvariantRate);
}

long ReadStatusKiB(const char *szField)
{
	FILE *f = fopen("/proc/self/status", "r");
	if (!f)
		return -1;
	char line[256];
	long value = -1;
	size_t n = strlen(szField);
	while (fgets(line, sizeof line, f))
		if (strncmp(line, szField, n) == 0)
			value = strtol(line + n, nullptr, 10);
	fclose(f);
	return value;
}

/* Plays a 16 MiB image shifted by one command pair in a child process, whose
 * peak resident size is measured from the moment the stream is ready. */
void PeakMemory(benchmark::State &state)
{
	const size_t payload = (16u << 20) - 16;
	double peakMiB = 0, streamMiB = 0;
	for (auto _ : state)
	{
		int fds[2];
		if (pipe(fds) != 0)
		{
			state.SkipWithError("pipe");
			break;
		}
		pid_t pid = fork();
		if (pid == 0)
		{
			close(fds[0]);
			double out[2] = {-1, -1};
			{
				Rig<NoWaitPlatform> r;
				Bytes stream;
				{
					Bytes image = MakeImage(MakePayload(payload, 3));
					JtagStreamOptions o;
					o.chunkBytes = image.size();
					stream = MakeJtagConfigurationStream(image, o);
				}
				Bytes(stream).swap(stream);
				/* Restart the peak count: what follows is the playing alone. */
				FILE *f = fopen("/proc/self/clear_refs", "w");
				if (f)
				{
					fputs("5", f);
					fclose(f);
				}
				if (r.Play(stream) == ecAPIFunctionSuccessful && r.fpga.Done())
				{
					out[0] = double(ReadStatusKiB("VmHWM:")) / 1024.0;
					out[1] = double(stream.size()) / (1024.0 * 1024.0);
				}
			}
			if (write(fds[1], out, sizeof out) != sizeof out)
				_exit(2);
			_exit(0);
		}
		close(fds[1]);
		double in[2] = {-1, -1};
		ssize_t got = read(fds[0], in, sizeof in);
		close(fds[0]);
		int status = 0;
		waitpid(pid, &status, 0);
		if (got != sizeof in || in[0] < 0)
		{
			state.SkipWithError("playing failed");
			break;
		}
		peakMiB = in[0];
		streamMiB = in[1];
	}
	state.counters["peak_MiB"] = peakMiB;
	state.counters["stream_MiB"] = streamMiB;
	state.counters["limit_MiB"] = 2 * streamMiB + 4;
	state.counters["within_limit"] = peakMiB > 0 && peakMiB < 2 * streamMiB + 4 ? 1 : 0;
}
} // namespace

BENCHMARK(Floor)->Name("jtag_playback/floor")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Player)->Name("jtag_playback/player")->Unit(benchmark::kMillisecond)->MinTime(2.0);
TAV_BENCH_TARGET("jtag_playback", 1.5, "1 MiB image over JTAG within 1.5x of the bus accesses and waits alone");
BENCHMARK(PeakMemory)->Name("jtag_peak_memory/16MiB")->Unit(benchmark::kSecond)->Iterations(1);
