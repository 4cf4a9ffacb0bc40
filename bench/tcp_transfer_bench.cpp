// One vector transfer per TCP connection on loopback, as the data exchange
// does it: the client connects, sends a 40-byte record and the vector,
// receives the vector back and sends a 1-byte acknowledgement; the server end
// receives, replies and closes. The floor is the same exchange in plain POSIX
// socket calls with Nagle's algorithm off; the subject is classTCPIPChannel at
// both ends (the server end binds, listens and accepts in its constructor).
// Both floors and subjects use one listener per transfer, as the host server
// creates one server channel per transfer; two such servers on two ports take
// the transfers in turn (see Side). Floor and channel transfers alternate in
// both benchmarks of a figure, each timing its own (see Exchange). Counters
// per transfer: "refused", connection attempts made before the listener was
// up; "slow", the share of transfers over 5 ms (stalls).
#include "benchratio.h"

#include <include/common/classtcpipchannel_nt.h>

#include <errno.h>
#include <netinet/tcp.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace
{
const size_t kRecordBytes = 40;

// ---- plain POSIX ends ------------------------------------------------------

bool PosixSendAll(int fd, const void *ptrData, size_t nBytes)
{
	const char *p = static_cast<const char *>(ptrData);
	while (nBytes > 0)
	{
		ssize_t n = send(fd, static_cast<const void *>(p), nBytes, MSG_NOSIGNAL);
		if (n <= 0)
			return false;
		p += n;
		nBytes -= static_cast<size_t>(n);
	}
	return true;
}

bool PosixReceiveAll(int fd, void *ptrData, size_t nBytes)
{
	char *p = static_cast<char *>(ptrData);
	while (nBytes > 0)
	{
		ssize_t n = recv(fd, static_cast<void *>(p), nBytes, 0);
		if (n <= 0)
			return false;
		p += n;
		nBytes -= static_cast<size_t>(n);
	}
	return true;
}

void PosixNoDelay(int fd)
{
	int nOn = 1;
	setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, static_cast<const void *>(&nOn),
			   static_cast<socklen_t>(sizeof(nOn)));
}

sockaddr_in PosixAddress(uint16_t wPort, uint32_t dwHostOrderAddress)
{
	sockaddr_in sa;
	memset(&sa, 0, sizeof(sa));
	sa.sin_family = AF_INET;
	sa.sin_port = htons(wPort);
	sa.sin_addr.s_addr = htonl(dwHostOrderAddress);
	return sa;
}

// A port from the ephemeral range, kept bound (not listening) by this socket
// so that no connection takes it as its own port.
struct ReservedPort
{
	int fd = -1;
	uint16_t wPort = 0;
	ReservedPort()
	{
		fd = (::socket)(AF_INET, SOCK_STREAM, 0);
		int nOn = 1;
		setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, static_cast<const void *>(&nOn),
				   static_cast<socklen_t>(sizeof(nOn)));
		sockaddr_in sa = PosixAddress(0, INADDR_ANY);
		bind(fd, reinterpret_cast<const sockaddr *>(&sa), static_cast<socklen_t>(sizeof(sa)));
		socklen_t nLength = sizeof(sa);
		getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &nLength);
		wPort = ntohs(sa.sin_port);
	}
	~ReservedPort() { close(fd); }
};

// Server end: one listener per transfer. Returns false when it should stop.
bool PosixServeOne(uint16_t wPort, std::vector<char> &buffer)
{
	int ls = (::socket)(AF_INET, SOCK_STREAM, 0);
	int nOn = 1;
	setsockopt(ls, SOL_SOCKET, SO_REUSEADDR, static_cast<const void *>(&nOn),
			   static_cast<socklen_t>(sizeof(nOn)));
	sockaddr_in sa = PosixAddress(wPort, INADDR_ANY);
	if (bind(ls, reinterpret_cast<const sockaddr *>(&sa), static_cast<socklen_t>(sizeof(sa))) != 0 ||
		listen(ls, 5) != 0)
	{
		close(ls);
		return false;
	}
	int fd = accept(ls, NULL, NULL);
	bool bGoOn = false;
	if (fd >= 0)
	{
		PosixNoDelay(fd);
		char record[kRecordBytes];
		apiDWORD dwLength = 0;
		if (PosixReceiveAll(fd, record, kRecordBytes))
		{
			memcpy(&dwLength, record, sizeof(dwLength));
			size_t nBytes = static_cast<size_t>(dwLength) * 8;
			if (nBytes <= buffer.size())
			{
				char ucAcknowledgement;
				bGoOn = PosixReceiveAll(fd, buffer.data(), nBytes) &&
						PosixSendAll(fd, buffer.data(), nBytes) &&
						PosixReceiveAll(fd, &ucAcknowledgement, 1);
			}
		}
		close(fd);
	}
	close(ls);
	return bGoOn;
}

// A connected descriptor, -1 when refused (errno ECONNREFUSED) or failed.
int PosixConnectOnce(uint16_t wPort)
{
	int fd = (::socket)(AF_INET, SOCK_STREAM, 0);
	PosixNoDelay(fd);
	sockaddr_in sa = PosixAddress(wPort, INADDR_LOOPBACK);
	if (connect(fd, reinterpret_cast<const sockaddr *>(&sa), static_cast<socklen_t>(sizeof(sa))) == 0)
		return fd;
	int nErrno = errno;
	close(fd);
	errno = nErrno;
	return -1;
}

int PosixConnect(uint16_t wPort, int64_t &nRefused)
{
	for (;;)
	{
		int fd = PosixConnectOnce(wPort);
		if (fd >= 0 || errno != ECONNREFUSED)
			return fd;
		++nRefused;
	}
}

bool PosixClientOne(uint16_t wPort, const char *record, std::vector<char> &input,
					std::vector<char> &output, int64_t &nRefused)
{
	int fd = PosixConnect(wPort, nRefused);
	if (fd < 0)
		return false;
	const char ucAcknowledgement = 1;
	bool bOk = PosixSendAll(fd, record, kRecordBytes) &&
			   PosixSendAll(fd, input.data(), input.size()) &&
			   PosixReceiveAll(fd, output.data(), output.size()) &&
			   PosixSendAll(fd, &ucAcknowledgement, 1);
	close(fd);
	return bOk;
}

// ---- channel ends ----------------------------------------------------------

bool ChannelServeOne(uint16_t wPort, std::vector<char> &buffer)
{
	classTCPIPChannel channel(ecTCPIPChannelTypeServer, "", wPort);
	char record[kRecordBytes];
	if (channel.ReceiveData(record, kRecordBytes) != ecAPIFunctionSuccessful)
		return false;
	apiDWORD dwLength = 0;
	memcpy(&dwLength, record, sizeof(dwLength));
	apiDWORD dwBytes = dwLength * 8;
	if (dwBytes > buffer.size())
		return false;
	apiBYTE ucAcknowledgement;
	return channel.ReceiveData(buffer.data(), dwBytes) == ecAPIFunctionSuccessful &&
		   channel.SendData(buffer.data(), dwBytes) == ecAPIFunctionSuccessful &&
		   channel.ReceiveData(&ucAcknowledgement, 1) == ecAPIFunctionSuccessful;
}

bool ChannelClientOne(uint16_t wPort, const char *record, std::vector<char> &input,
					  std::vector<char> &output, int64_t &nRefused)
{
	for (;;)
	{
		classTCPIPChannel channel(ecTCPIPChannelTypeClient, "127.0.0.1", wPort);
		if (channel.bChannelError)
		{
			++nRefused; // the next listener is not up yet
			continue;
		}
		apiBYTE ucAcknowledgement = 1;
		return channel.SendData(const_cast<char *>(record), kRecordBytes) == ecAPIFunctionSuccessful &&
			   channel.SendData(input.data(), static_cast<apiDWORD>(input.size())) ==
				   ecAPIFunctionSuccessful &&
			   channel.ReceiveData(output.data(), static_cast<apiDWORD>(output.size())) ==
				   ecAPIFunctionSuccessful &&
			   channel.SendData(&ucAcknowledgement, 1) == ecAPIFunctionSuccessful;
	}
}

// ---- the exchange ----------------------------------------------------------

typedef bool (*ServeOne)(uint16_t, std::vector<char> &);
typedef bool (*ClientOne)(uint16_t, const char *, std::vector<char> &, std::vector<char> &,
						  int64_t &);

// One server program on its own port, serving one transfer per listener.
class ServerEnd
{
public:
	ServerEnd(ServeOne serve, apiDWORD dwBytes)
		: worker([this, serve, dwBytes] {
			  std::vector<char> buffer(dwBytes);
			  while (!bStop.load())
			  {
				  serve(port.wPort, buffer);
				  nServed.fetch_add(1);
			  }
			  bEnded = true;
		  })
	{
	}

	// The previous transfer's server end must be gone before the next client
	// connects: its listener would still queue the connection, then reset it.
	void WaitForTurn()
	{
		while (nServed.load() < nStarted)
			std::this_thread::yield();
		++nStarted;
	}

	// The server may be waiting in accept for one more client: connect and
	// close, so that it finishes, unless it has ended on its own.
	~ServerEnd()
	{
		bStop = true;
		while (!bEnded.load())
		{
			int fd = PosixConnectOnce(port.wPort);
			if (fd >= 0)
			{
				close(fd);
				break;
			}
			std::this_thread::yield();
		}
		worker.join();
	}

	ReservedPort port;

private:
	std::atomic<bool> bStop{false};
	std::atomic<bool> bEnded{false};
	std::atomic<int64_t> nServed{0};
	int64_t nStarted = 0;
	std::thread worker;
};

// One side of the comparison: its client and two server programs on two
// ports, which take the transfers in turn, so that one sets up its next
// listener while the other serves: the figure is the transfer itself, not the
// client waiting for a listener to come up.
class Side
{
public:
	Side(ServeOne serve, ClientOne client, apiDWORD dwBytes)
		: client(client), input(dwBytes, 'v'), output(dwBytes)
	{
		ends[0] = std::make_unique<ServerEnd>(serve, dwBytes);
		ends[1] = std::make_unique<ServerEnd>(serve, dwBytes);
		apiDWORD dwLength = dwBytes / 8;
		memcpy(record, &dwLength, sizeof(dwLength));
	}

	// Seconds taken by one transfer.
	double Transfer()
	{
		ServerEnd &end = *ends[nTransfers++ % 2];
		end.WaitForTurn();
		auto start = std::chrono::steady_clock::now();
		if (!client(end.port.wPort, record, input, output, nRefused))
			++nFailed;
		double dSeconds =
			std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		if (dSeconds > 0.005)
			++nSlow;
		return dSeconds;
	}

	// nSlow: transfers over 5 ms, the mark of a Nagle or delayed-ACK stall.
	int64_t nFailed = 0, nRefused = 0, nTransfers = 0, nSlow = 0;

private:
	ClientOne client;
	std::unique_ptr<ServerEnd> ends[2];
	char record[kRecordBytes] = {};
	std::vector<char> input, output;
};

// Floor and channel transfers alternate, so that both meet the same machine
// load. One iteration is a batch of transfers of each side, and its figure is
// the median of the batch, so that a rare scheduling delay of a busy machine
// does not decide it. The floor benchmark reports the floor's pace. The load of
// a shared machine also drifts between the two benchmarks of a figure, so the
// channel benchmark reports, per batch, its own median over the floor's median
// of the same batch, times the floor's pace measured by the floor benchmark:
// the printed ratio is then the ratio of paces under equal load.
const int kBatch = 15;

double Median(std::vector<double> &times)
{
	std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
	return times[times.size() / 2];
}

// Floor pace (seconds per transfer) by vector size, from the floor benchmark.
std::map<apiDWORD, double> &FloorPace()
{
	static std::map<apiDWORD, double> pace;
	return pace;
}

void Exchange(benchmark::State &state, bool bMeasureChannel)
{
	const apiDWORD dwBytes = static_cast<apiDWORD>(state.range(0));
	Side floor(PosixServeOne, PosixClientOne, dwBytes);
	Side channel(ChannelServeOne, ChannelClientOne, dwBytes);
	std::vector<double> floorTimes(kBatch), channelTimes(kBatch);
	auto reference = FloorPace().find(dwBytes);
	double dFloorSum = 0;
	for (auto _ : state)
	{
		for (int i = 0; i < kBatch; ++i)
		{
			if (i % 2 == 0)
			{
				floorTimes[i] = floor.Transfer();
				channelTimes[i] = channel.Transfer();
			}
			else
			{
				channelTimes[i] = channel.Transfer();
				floorTimes[i] = floor.Transfer();
			}
		}
		double dFloor = Median(floorTimes);
		double dChannel = Median(channelTimes);
		dFloorSum += dFloor;
		double dPace = dFloor;
		if (bMeasureChannel)
			dPace = dChannel / dFloor * (reference != FloorPace().end() ? reference->second : dFloor);
		state.SetIterationTime(kBatch * dPace); // kBatch transfers at that pace
	}
	if (!bMeasureChannel && state.iterations() > 0)
		FloorPace()[dwBytes] = dFloorSum / static_cast<double>(state.iterations());

	const Side &measured = bMeasureChannel ? channel : floor;
	state.SetItemsProcessed(state.iterations() * kBatch);
	state.counters["refused"] = benchmark::Counter(
		static_cast<double>(measured.nRefused) / kBatch, benchmark::Counter::kAvgIterations);
	state.counters["slow"] = benchmark::Counter(static_cast<double>(measured.nSlow) / kBatch,
												benchmark::Counter::kAvgIterations);
	if (floor.nFailed > 0 || channel.nFailed > 0)
		state.SkipWithError("transfers failed");
}

void Floor(benchmark::State &state)
{
	Exchange(state, false);
}

void Channel(benchmark::State &state)
{
	Exchange(state, true);
}
} // namespace

BENCHMARK(Floor)->Name("tcp_transfer_131072/floor")->Arg(131072)->UseManualTime();
BENCHMARK(Channel)->Name("tcp_transfer_131072/channel")->Arg(131072)->UseManualTime();
BENCHMARK(Floor)->Name("tcp_transfer_8/floor")->Arg(8)->UseManualTime();
BENCHMARK(Channel)->Name("tcp_transfer_8/channel")->Arg(8)->UseManualTime();
TAV_BENCH_TARGET("tcp_transfer_131072", 1.2, "131072-byte transfers within 1.2x of plain sockets");
TAV_BENCH_TARGET("tcp_transfer_8", 1.2, "1-element transfers within 1.2x of plain sockets, no stalls");
