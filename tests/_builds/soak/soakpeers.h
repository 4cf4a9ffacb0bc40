/*
 * soakpeers.h - what the hostile-peer and soak tests share: the two
 * generated corvale servers that speak the data exchange (the target server
 * in simulation mode, the host server), started on port 4000 in the test's
 * private network; a plain client that can stop, stall or trickle at any
 * stage of a transfer; and the resources of a running server as /proc shows
 * them.
 *
 * Every wait is bounded; nothing here asserts on how long anything took.
 */
#ifndef TESTS_BUILDS_SOAK_SOAKPEERS_H
#define TESTS_BUILDS_SOAK_SOAKPEERS_H

#include <_builds/serverapplication/serverprocess.h>
#include <support/uninterrupted.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace soakpeers
{
using namespace serverprocess;

/* One of the servers under test and what tells it from the other. */
struct structServerKind
{
	const char *szName;
	const char *szProgram;
	std::vector<std::string> arguments;
	uint32_t dwCapacity; /* elements the server's vectors hold */
	std::string (*pfnRefusal)(uint32_t dwLength); /* the line a too long record draws */
};

/* How test names show a server. */
inline void PrintTo(const structServerKind *ptrKind, std::ostream *ptrStream)
{
	*ptrStream << ptrKind->szName;
}

inline std::string TargetRefusal(uint32_t dwLength)
{
	return "WARNING :: Vector length " + std::to_string(dwLength) + " exceeds the input vector, connection closed.\n";
}

inline std::string HostRefusal(uint32_t dwLength)
{
	return "WARNING :: Refused a transfer of " + std::to_string(dwLength) + " elements; the vectors hold 65536.\n";
}

inline const structServerKind &TargetServer()
{
	static const structServerKind kind = {"Target", CORVALE_SERVER_SIM, {}, 16384, TargetRefusal};
	return kind;
}

inline const structServerKind &HostServer()
{
	static const structServerKind kind = {"Host", CORVALE_HOST_SERVER, {"127.0.0.1", "4000"}, 65536, HostRefusal};
	return kind;
}

/* Starts the server (environment additions in `environment`) and waits until
 * it serves: the target once its configuration server listens too. */
inline std::unique_ptr<Server> StartServer(const structServerKind &kind, const std::string &szDir, std::size_t *ptrAt,
										   const std::vector<std::string> &environment = {})
{
	std::unique_ptr<Server> ptrServer(new Server(kind.szProgram, szDir, environment, kind.arguments));
	bool bTarget = kind.dwCapacity == TargetServer().dwCapacity;
	bool bReady = bTarget ? ptrServer->WaitFor("Listening to 127.0.0.1 on configuration port 4001\n", ptrAt)
						  : ptrServer->WaitFor("corvale_serverapplication_nt\n", ptrAt);
	/* The target prints its line before its configuration server listens. */
	if (!bReady || !WaitListening(wDataPort) || (bTarget && !WaitListening(wConfigurationPort)))
		ptrServer.reset();
	return ptrServer;
}

/* Doubles no two transfers share. */
inline std::vector<double> Values(std::size_t n, unsigned uSeed)
{
	std::mt19937_64 random(uSeed);
	std::uniform_real_distribution<double> d(-1e9, 1e9);
	std::vector<double> v(n);
	for (double &x : v)
		x = d(random);
	return v;
}

inline uint32_t ByteSwapped(uint32_t dw)
{
	return (dw >> 24) | ((dw >> 8) & 0xFF00u) | ((dw << 8) & 0xFF0000u) | (dw << 24);
}

/* How a transfer ended, seen from the client. */
enum enOutcome
{
	ecServed,	/* every output byte as sent, the connection closed by the server */
	ecRefused,	/* not connected, or closed or reset before any output byte */
	ecDamaged,	/* part of the output, wrong bytes, no answer or no close: a fault */
};

inline const char *OutcomeName(enOutcome ec)
{
	return ec == ecServed ? "served" : ec == ecRefused ? "refused" : "damaged";
}

/* A receive that tells a clean end (0, reset) from data; -1 on a time-out
 * (a signal is none). */
inline ssize_t ReceiveSome(int s, void *ptrData, std::size_t n)
{
	ssize_t got = uninterrupted::Recv(s, ptrData, n, 0);
	if (got < 0 && errno == ECONNRESET)
		return 0;
	return got;
}

/* The connections of transfers under way, so that a test that ends early
 * cuts them short instead of waiting out each client's patience. */
class OpenTransfers
{
public:
	/* False once cut: the transfer does not start. */
	bool Add(int s)
	{
		std::lock_guard<std::mutex> guard(lock);
		if (bCut)
			return false;
		sockets.push_back(s);
		return true;
	}

	/* Before the socket is closed, so a cut never reaches a reused descriptor. */
	void Remove(int s)
	{
		std::lock_guard<std::mutex> guard(lock);
		sockets.erase(std::remove(sockets.begin(), sockets.end(), s), sockets.end());
	}

	/* Ends the waits of every transfer under way, and refuses new ones. */
	void Cut()
	{
		std::lock_guard<std::mutex> guard(lock);
		bCut = true;
		for (int s : sockets)
			shutdown(s, SHUT_RDWR);
	}

private:
	std::mutex lock;
	std::vector<int> sockets;
	bool bCut = false;
};

/* One transfer of `in` on a new connection (one attempt), classified; a
 * server silent for iPatience seconds has damaged it. The connection is in
 * *ptrOpen while it stands, when given. */
inline enOutcome TryTransfer(const std::vector<double> &in, int iPatience = 10, OpenTransfers *ptrOpen = nullptr)
{
	int s = Connect(wDataPort, nullptr, 0);
	if (s < 0)
		return ecRefused;
	if (ptrOpen != nullptr && !ptrOpen->Add(s))
	{
		close(s);
		return ecRefused;
	}
	timeval limit = {iPatience, 0};
	setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
	setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
	structRecord r = Record(static_cast<uint32_t>(in.size()));
	std::vector<double> out(in.size());
	std::size_t nWanted = in.size() * sizeof(double), nGot = 0;
	/* A send that fails has met a server that has dropped us already. */
	bool bSent = SendAll(s, &r, sizeof(r)) && SendAll(s, in.data(), nWanted);
	char *ptrOut = reinterpret_cast<char *>(out.data());
	/* No answer, or nothing taken, within the socket's limit. */
	bool bSilent = !bSent && (errno == EAGAIN || errno == EWOULDBLOCK);
	while (bSent && nGot < nWanted)
	{
		ssize_t got = ReceiveSome(s, ptrOut + nGot, nWanted - nGot);
		bSilent = got < 0;
		if (got <= 0)
			break;
		nGot += static_cast<std::size_t>(got);
	}
	enOutcome ec;
	if (nGot < nWanted)
		ec = nGot == 0 && !bSilent ? ecRefused : ecDamaged;
	else
	{
		uint8_t ucAck = 1;
		bool bSame = nWanted == 0 || memcmp(in.data(), out.data(), nWanted) == 0;
		/* An empty vector shows no sign of acceptance before the close. */
		ec = bSame && SendAll(s, &ucAck, 1) && ClosedByServer(s) ? ecServed
			 : nWanted == 0 ? ecRefused
							: ecDamaged;
	}
	if (ptrOpen != nullptr)
		ptrOpen->Remove(s);
	close(s);
	return ec;
}

/* Transfers `in` until it is served or damaged, refusals retried (bounded). */
inline enOutcome TransferRetrying(const std::vector<double> &in, unsigned *ptrRefusals = nullptr, int iSeconds = 40)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
	for (;;)
	{
		enOutcome ec = TryTransfer(in);
		if (ec != ecRefused || std::chrono::steady_clock::now() >= deadline)
			return ec;
		if (ptrRefusals != nullptr)
			++*ptrRefusals;
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
}

/* A socket for the data port whose receive window is iWindow bytes (0: the
 * system's), set before any connection stands. */
inline int WindowedSocket(int iWindow)
{
	int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (s < 0)
		return -1;
	if (iWindow > 0)
		setsockopt(s, SOL_SOCKET, SO_RCVBUF, &iWindow, sizeof(iWindow));
	int iOne = 1;
	setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &iOne, sizeof(iOne));
	timeval limit = {10, 0};
	setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
	setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
	return s;
}

/* A connection to the data port with a receive window of iWindow bytes (0:
 * the system's); -1 when none is taken within iSeconds. A refused attempt
 * is made again on a new socket: the host server renews its listener
 * between two clients. */
inline int ConnectWithWindow(int iWindow, int iSeconds = 30)
{
	sockaddr_in server = {};
	server.sin_family = AF_INET;
	server.sin_port = htons(wDataPort);
	inet_pton(AF_INET, szServerAddress, &server.sin_addr);
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
	for (;;)
	{
		int s = WindowedSocket(iWindow);
		if (s < 0)
			return -1;
		if (uninterrupted::Connect(s, reinterpret_cast<sockaddr *>(&server), sizeof(server)) == 0)
			return s;
		int iError = errno;
		close(s);
		if (iError != ECONNREFUSED || std::chrono::steady_clock::now() >= deadline)
			return -1;
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
}

/* Closes a socket with a reset instead of an orderly end. */
inline void Reset(int s)
{
	linger theLinger = {1, 0};
	setsockopt(s, SOL_SOCKET, SO_LINGER, &theLinger, sizeof(theLinger));
	close(s);
}

/* Sends n bytes in pieces of `nPiece` with a pause after each. */
inline bool Trickle(int s, const void *ptrData, std::size_t n, std::size_t nPiece, std::chrono::milliseconds pause)
{
	const char *p = static_cast<const char *>(ptrData);
	for (std::size_t done = 0; done < n; done += nPiece)
	{
		if (!SendAll(s, p + done, std::min(nPiece, n - done)))
			return false;
		std::this_thread::sleep_for(pause);
	}
	return true;
}

/* What /proc tells of a running process. */
struct structResources
{
	long lwDescriptors = -1; /* open file descriptors */
	long lwThreads = -1;
	long lwResidentKiB = -1; /* VmRSS */
};

inline long CountEntries(const std::string &szDir)
{
	DIR *ptrDir = opendir(szDir.c_str());
	if (ptrDir == nullptr)
		return -1;
	long n = 0;
	while (dirent *ptrEntry = readdir(ptrDir))
		if (ptrEntry->d_name[0] != '.')
			++n;
	closedir(ptrDir);
	return n;
}

inline structResources Resources(pid_t pid)
{
	structResources r;
	std::string szProc = "/proc/" + std::to_string(pid);
	r.lwDescriptors = CountEntries(szProc + "/fd");
	r.lwThreads = CountEntries(szProc + "/task");
	std::ifstream in(szProc + "/status");
	std::string szLine;
	while (std::getline(in, szLine))
		if (szLine.compare(0, 6, "VmRSS:") == 0)
			r.lwResidentKiB = std::stol(szLine.substr(6));
	return r;
}

inline std::ostream &operator<<(std::ostream &os, const structResources &r)
{
	return os << r.lwDescriptors << " descriptors, " << r.lwThreads << " threads, " << r.lwResidentKiB
			  << " KiB resident";
}

/* The server's environment for measurements: AddressSanitizer (the test
 * build) holds freed memory back (256 MiB of it) before it reuses any, so
 * every allocation a transfer makes and frees would grow the resident size
 * until that is full; without the hold-back what stays resident is what the
 * server keeps. */
inline std::string MeasuringAsanOptions()
{
	const char *szOptions = getenv("ASAN_OPTIONS");
	std::string szSetting = "ASAN_OPTIONS=";
	if (szOptions != nullptr && szOptions[0] != '\0')
		szSetting += std::string(szOptions) + ":";
	return szSetting + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
}

} // namespace soakpeers

#endif
