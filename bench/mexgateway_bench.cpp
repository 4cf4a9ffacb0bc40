// One data exchange of 16384 doubles from GNU Octave through corvale_mexgateway
// to an echo server on loopback (its own process, serving one connection at a
// time), against the same exchange made by a minimal plain-socket client in
// C++ to the same server: connect, 40-byte record, vector out, vector back,
// 1-byte acknowledgement, close.
//
// The subject runs in octave-cli, started for each batch of iterations: it
// times every call by its own clock (tic/toc around the call, so the Octave
// call overhead is in it, Octave's start is not), and the benchmark takes
// those times as the iteration times.
#include "benchratio.h"

#include <tests/clients/matlab/echoserver.h>

#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const uint32_t kLength = 16384;

echoserver::EchoServer &Server()
{
	static echoserver::EchoServer server;
	return server;
}

// ---- floor: a plain-socket client --------------------------------------------

bool PlainRoundTrip(int wPort, std::vector<double> &vi, std::vector<double> &vo)
{
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in sa = echoserver::Loopback(static_cast<uint16_t>(wPort));
	int one = 1;
	setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
	bool bGood = fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)) == 0;
	unsigned char record[40] = {0};
	std::memcpy(record, &kLength, 4);
	std::memcpy(record + 4, "127.0.0.1", 9);
	uint16_t wNetPort = static_cast<uint16_t>(wPort);
	std::memcpy(record + 36, &wNetPort, 2);
	unsigned char ucAck = 1;
	size_t nBytes = kLength * sizeof(double);
	bGood = bGood && echoserver::SendAll(fd, record, sizeof(record)) && echoserver::SendAll(fd, vi.data(), nBytes) &&
			echoserver::ReceiveAll(fd, vo.data(), nBytes) == nBytes && echoserver::SendAll(fd, &ucAck, 1);
	if (fd >= 0)
		close(fd);
	return bGood;
}

void Floor(benchmark::State &state)
{
	std::vector<double> vi(kLength), vo(kLength);
	for (uint32_t i = 0; i < kLength; ++i)
		vi[i] = i * 0.5;
	int wPort = Server().Port();
	for (auto _ : state)
		if (!PlainRoundTrip(wPort, vi, vo))
		{
			state.SkipWithError("plain round trip failed");
			break;
		}
	if (vo != vi)
		state.SkipWithError("plain round trip returned other data");
}

// ---- subject: Octave through the plug-in ------------------------------------

// Runs nCalls round trips in octave-cli after one warm-up call and returns the
// seconds each took by Octave's clock; empty when Octave or a call failed.
std::vector<double> OctaveCalls(int wPort, benchmark::IterationCount nCalls)
{
	std::vector<double> times;
	char szTemplate[] = "/tmp/mexgatewaybench_XXXXXX";
	if (mkdtemp(szTemplate) == nullptr)
		return times;
	std::string szDir = szTemplate;
	std::ofstream(szDir + "/calls.m")
		<< "addpath('" MEXGATEWAY_DIR "');\n"
		<< "FC = struct('bServerBigEndian', 'FALSE', 'dwAlgorithmVectorLength', " << kLength
		<< ", 'szIPAddress', '127.0.0.1', 'wPort', " << wPort << ");\n"
		<< "Vi = (0:" << kLength - 1 << ") * 0.5;\n"
		<< "Vo = corvale_mexgateway(Vi, FC);\n"
		<< "e = zeros(1, " << nCalls << ");\n"
		<< "for k = 1:" << nCalls << "\n"
		<< "  t = tic; Vo = corvale_mexgateway(Vi, FC); e(k) = toc(t);\n"
		<< "end\n"
		<< "if isequal(Vo, Vi), printf('%.9f\\n', e); end\n";
	std::string szCommand = "cd '" + szDir + "' && " OCTAVE_CLI
							" --no-gui --norc --no-history --no-window-system --quiet calls.m > times.txt 2>&1";
	if (std::system(szCommand.c_str()) == 0)
	{
		std::ifstream in(szDir + "/times.txt");
		for (double fdblSeconds; in >> fdblSeconds;)
			times.push_back(fdblSeconds);
	}
	std::filesystem::remove_all(szDir);
	if (times.size() != static_cast<size_t>(nCalls))
		times.clear();
	return times;
}

void Gateway(benchmark::State &state)
{
	std::vector<double> times = OctaveCalls(Server().Port(), state.max_iterations);
	if (times.empty())
	{
		state.SkipWithError("octave-cli with corvale_mexgateway did not start, or a round trip failed");
		return;
	}
	size_t i = 0;
	for (auto _ : state)
		state.SetIterationTime(times[i++]);
}
} // namespace

BENCHMARK(Floor)->Name("mexgateway_roundtrip/floor")->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(Gateway)->Name("mexgateway_roundtrip/octave")->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(1.0);
TAV_BENCH_TARGET("mexgateway_roundtrip", 1.5,
				 "16384 doubles from Octave through corvale_mexgateway within 1.5x of a plain-socket C++ client");
