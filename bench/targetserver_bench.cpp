// Transfers per second through the running generated target server (the
// corvale project as generated, in simulation mode), one transfer per
// connection as the data exchange does it: connect, the 40-byte record, L
// doubles out, L doubles back, the acknowledgement, the server closes. The
// floor is a minimal plain-socket echo server doing the same exchange. Both
// servers run as processes of their own, in a private network of this
// benchmark (the target server's port is fixed at 4000).
//
// The machine the figures come from is shared, so one transfer held up by the
// scheduler must not decide a figure: an iteration is a batch of transfers,
// timed as the batch's median transfer times its size (so the printed time
// is that of a batch), and every benchmark runs several times; the report
// takes each side's fastest run. Both sides are measured by the same rule.
// Counters: "slow", the share of all transfers of a run over 5 ms,
// "slowest_ms", the slowest transfer of the run, and transfers per second;
// the server's "paired_ratio" is the median over the run's batches of its
// median transfer over the floor's in the same batch, and
// "floor_slowest_ms" the slowest of those floor transfers.
#include "benchratio.h"

#include <tests/_builds/serverapplication/serverprocess.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
using namespace serverprocess;

const uint16_t wFloorPort = 5000;

// ---- the floor: accept, record, vector, echo, acknowledgement, close --------

[[noreturn]] void EchoServer()
{
	int iListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	int iOne = 1;
	setsockopt(iListener, SOL_SOCKET, SO_REUSEADDR, &iOne, sizeof(iOne));
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_port = htons(wFloorPort);
	inet_pton(AF_INET, szServerAddress, &address.sin_addr);
	if (bind(iListener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 || listen(iListener, 5) != 0)
		_exit(1);
	std::vector<double> theVector(16384);
	for (;;)
	{
		int s = accept4(iListener, nullptr, nullptr, SOCK_CLOEXEC);
		if (s < 0)
			continue;
		setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &iOne, sizeof(iOne));
		structRecord r;
		uint8_t ucAck;
		if (ReceiveAll(s, &r, sizeof(r)) && r.dwAlgorithmVectorLength <= theVector.size())
		{
			std::size_t n = r.dwAlgorithmVectorLength * sizeof(double);
			if (ReceiveAll(s, theVector.data(), n) && SendAll(s, theVector.data(), n))
				ReceiveAll(s, &ucAck, 1);
		}
		close(s);
	}
}

struct structServers
{
	pid_t floor = -1;
	pid_t server = -1;
	std::string szWhy;
	char szDir[32] = "/tmp/targetserverbench_XXXXXX";

	structServers()
	{
		if (!PrivateNetwork(&szWhy))
			return;
		if (mkdtemp(szDir) == nullptr)
		{
			szWhy = "no scratch directory";
			return;
		}
		floor = fork();
		if (floor == 0)
			EchoServer();
		server = fork();
		if (server == 0)
		{
			int iNull = open("/dev/null", O_WRONLY);
			dup2(iNull, 1);
			dup2(iNull, 2);
			if (chdir(szDir) != 0)
				_exit(126);
			execl(CORVALE_SERVER_SIM, CORVALE_SERVER_SIM, static_cast<char *>(nullptr));
			_exit(127);
		}
		/* Both listen before the first figure. */
		for (uint16_t wPort : {wFloorPort, wDataPort})
		{
			int s = Connect(wPort);
			if (s < 0)
				szWhy = "a server did not start";
			else
			{
				structRecord r = Record(0);
				uint8_t ucAck = 1;
				SendAll(s, &r, sizeof(r));
				SendAll(s, &ucAck, 1);
				ClosedByServer(s);
				close(s);
			}
		}
	}
	~structServers()
	{
		for (pid_t pid : {floor, server})
			if (pid > 0)
			{
				kill(pid, SIGKILL);
				waitpid(pid, nullptr, 0);
			}
		if (szDir[strlen(szDir) - 1] != 'X')
			std::filesystem::remove_all(szDir);
	}
};

structServers &Servers()
{
	static structServers theServers;
	return theServers;
}

/* Set up before google benchmark starts any thread. */
[[maybe_unused]] structServers &theEarlyServers = Servers();

bool OneTransfer(uint16_t wPort, const std::vector<double> &in, std::vector<double> *ptrOut)
{
	int s = Connect(wPort);
	if (s < 0)
		return false;
	bool bDone = Exchange(s, in, ptrOut) && ClosedByServer(s);
	close(s);
	return bDone;
}

/* One transfer, its time in *ptrSeconds; false when it failed or came back changed. */
bool TimedTransfer(uint16_t wPort, const std::vector<double> &in, std::vector<double> *ptrOut, double *ptrSeconds)
{
	auto start = std::chrono::steady_clock::now();
	bool bDone = OneTransfer(wPort, in, ptrOut);
	*ptrSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	return bDone && *ptrOut == in;
}

double Median(std::vector<double> *ptrSeconds)
{
	auto middle = ptrSeconds->begin() + ptrSeconds->size() / 2;
	std::nth_element(ptrSeconds->begin(), middle, ptrSeconds->end());
	return *middle;
}

/* Floor and server transfers alternate in both benchmarks of a figure, so a
 * change of load on the machine falls on both alike; each benchmark times
 * only its own transfers. */
const std::size_t uBatch = 9;
const int iRepetitions = 5;

void Transfers(benchmark::State &state, uint16_t wPort)
{
	if (!Servers().szWhy.empty())
	{
		state.SkipWithError(Servers().szWhy.c_str());
		return;
	}
	uint16_t wOther = wPort == wFloorPort ? wDataPort : wFloorPort;
	std::vector<double> in(static_cast<std::size_t>(state.range(0)), 1.5), out;
	std::vector<double> seconds(uBatch), other(uBatch);
	std::vector<double> ratios;
	double dSlow = 0, dSlowest = 0, dOtherSlowest = 0;
	for (auto _ : state)
	{
		for (std::size_t i = 0; i < uBatch; ++i)
		{
			bool bDone = TimedTransfer(wOther, in, &out, &other[i]) && TimedTransfer(wPort, in, &out, &seconds[i]);
			if (!bDone)
			{
				state.SkipWithError("transfer failed");
				return;
			}
			if (seconds[i] > 0.005)
				++dSlow;
			dSlowest = std::max(dSlowest, seconds[i]);
			dOtherSlowest = std::max(dOtherSlowest, other[i]);
		}
		double dOwn = Median(&seconds);
		ratios.push_back(dOwn / Median(&other));
		state.SetIterationTime(dOwn * uBatch);
	}
	double dTransfers = static_cast<double>(state.iterations() * uBatch);
	state.counters["slow"] = benchmark::Counter(dSlow / dTransfers);
	state.counters["slowest_ms"] = benchmark::Counter(dSlowest * 1000);
	state.counters["transfers_per_second"] = benchmark::Counter(dTransfers, benchmark::Counter::kIsRate);
	/* Each batch against the floor transfers of the same batch, under the
	 * same load; the median over the batches of the run. */
	if (wPort == wDataPort && !ratios.empty())
	{
		state.counters["paired_ratio"] = benchmark::Counter(Median(&ratios));
		state.counters["floor_slowest_ms"] = benchmark::Counter(dOtherSlowest * 1000);
	}
}

void Floor(benchmark::State &state) { Transfers(state, wFloorPort); }
void Through(benchmark::State &state) { Transfers(state, wDataPort); }

/* The runs of all figures interleave, floor and server next to each other,
 * so each figure's runs are spread over the whole benchmark. */
bool Register()
{
	for (int i = 0; i < iRepetitions; ++i)
		for (int64_t lwLength : {1, 1024, 16384})
		{
			std::string szFigure = "targetserver_L" + std::to_string(lwLength);
			benchmark::RegisterBenchmark((szFigure + "/floor").c_str(), Floor)
				->Arg(lwLength)->UseManualTime()->MinTime(0.2);
			benchmark::RegisterBenchmark((szFigure + "/server").c_str(), Through)
				->Arg(lwLength)->UseManualTime()->MinTime(0.2);
		}
	return true;
}

[[maybe_unused]] const bool bRegistered = Register();
} // namespace

TAV_BENCH_TARGET("targetserver_L1", 1.3, "a transfer of 1 double through the target server within 1.3x of a plain echo server");
TAV_BENCH_TARGET("targetserver_L1024", 1.3, "1024 doubles within 1.3x of a plain echo server");
TAV_BENCH_TARGET("targetserver_L16384", 1.3, "16384 doubles within 1.3x of a plain echo server");
