// Loopback helpers of the socket tests, over the WinSock stand-in: ephemeral
// ports only, so that tests can run in parallel.
#ifndef TESTS_PLATFORM_WINDOWS_LOOPBACK_H
#define TESTS_PLATFORM_WINDOWS_LOOPBACK_H

#include <winsock.h>

#include <fcntl.h>
#include <signal.h>
#include <string.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace loopback
{
inline sockaddr_in Address(unsigned short wPort, unsigned long ulHostOrderAddress = INADDR_LOOPBACK)
{
	sockaddr_in sa;
	memset(&sa, 0, sizeof(sa));
	sa.sin_family = AF_INET;
	sa.sin_port = htons(wPort);
	sa.sin_addr.s_addr = htonl(static_cast<uint32_t>(ulHostOrderAddress));
	return sa;
}

inline unsigned short PortOf(SOCKET s)
{
	sockaddr_in sa;
	int nLength = sizeof(sa);
	if (getsockname(s, reinterpret_cast<sockaddr *>(&sa), &nLength) != 0)
		return 0;
	return ntohs(sa.sin_port);
}

// A port of the ephemeral range held by a bound, not listening socket: no
// connection picks it as its own port, nothing listens on it, and a listener
// may still bind it (both sides reuse the address).
class ReservedPort
{
public:
	ReservedPort()
	{
		hSocket = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in sa = Address(0, INADDR_ANY);
		if (hSocket != INVALID_SOCKET &&
			bind(hSocket, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)) == 0)
			wPort = PortOf(hSocket);
	}
	~ReservedPort()
	{
		if (hSocket != INVALID_SOCKET)
			closesocket(hSocket);
	}
	ReservedPort(const ReservedPort &) = delete;
	ReservedPort &operator=(const ReservedPort &) = delete;

	SOCKET hSocket = INVALID_SOCKET;
	unsigned short wPort = 0;
};

// Seconds a helper waits for a connection, or for a non-blocking socket to
// become ready: far beyond any delay of a loaded machine.
const int nReadyLimitSeconds = 30;

// A listening socket on 127.0.0.1 and an ephemeral port.
class Listener
{
public:
	Listener()
	{
		hSocket = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in sa = Address(0);
		if (hSocket != INVALID_SOCKET &&
			bind(hSocket, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)) == 0 &&
			listen(hSocket, 5) == 0)
			wPort = PortOf(hSocket);
	}
	~Listener()
	{
		if (hSocket != INVALID_SOCKET)
			closesocket(hSocket);
	}
	Listener(const Listener &) = delete;
	Listener &operator=(const Listener &) = delete;

	// The next connection, within nReadyLimitSeconds: INVALID_SOCKET when
	// none came (a client that failed to connect must not hang the test).
	SOCKET Accept()
	{
		fd_set set = {1, {hSocket}};
		timeval tv = {nReadyLimitSeconds, 0};
		if (select(0, &set, NULL, NULL, &tv) != 1)
			return INVALID_SOCKET;
		return accept(hSocket, NULL, NULL);
	}

	SOCKET hSocket = INVALID_SOCKET;
	unsigned short wPort = 0;
};

inline SOCKET Connect(unsigned short wPort)
{
	SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in sa = Address(wPort);
	if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)) != 0)
	{
		closesocket(s);
		return INVALID_SOCKET;
	}
	return s;
}

// Connects to a listener that another thread is about to open; gives up
// after about 20 seconds.
inline SOCKET ConnectWhenListening(unsigned short wPort)
{
	for (int nTry = 0; nTry < 20000; ++nTry)
	{
		SOCKET s = Connect(wPort);
		if (s != INVALID_SOCKET)
			return s;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return INVALID_SOCKET;
}

inline bool IsNonBlocking(SOCKET s)
{
	int nFlags = fcntl(static_cast<int>(s), F_GETFL);
	return nFlags >= 0 && (nFlags & O_NONBLOCK) != 0;
}

// After a failed call: true once a socket that the code under test made
// non-blocking (CBlockingSocket's Accept and Connect do) is ready after a
// would-block, so the call is made again. A blocking socket, a real failure
// and a time-out end the transfer as before.
inline bool WaitedForReadiness(SOCKET s, bool bWrite)
{
	if (WSAGetLastError() != WSAEWOULDBLOCK || !IsNonBlocking(s))
		return false;
	fd_set set = {1, {s}};
	timeval tv = {nReadyLimitSeconds, 0};
	int nReady = bWrite ? select(0, NULL, &set, NULL, &tv) : select(0, &set, NULL, NULL, &tv);
	return nReady == 1;
}

inline bool SendAll(SOCKET s, const void *ptrData, size_t nBytes)
{
	const char *p = static_cast<const char *>(ptrData);
	while (nBytes > 0)
	{
		int nChunk = nBytes > 65536 ? 65536 : static_cast<int>(nBytes);
		int n = send(s, p, nChunk, 0);
		if (n == SOCKET_ERROR && WaitedForReadiness(s, true))
			continue;
		if (n <= 0)
			return false;
		p += n;
		nBytes -= static_cast<size_t>(n);
	}
	return true;
}

// Reads until the peer closes; returns everything received.
inline std::vector<unsigned char> ReceiveToEnd(SOCKET s)
{
	std::vector<unsigned char> data;
	char buf[65536];
	for (;;)
	{
		int n = recv(s, buf, sizeof(buf), 0);
		if (n == SOCKET_ERROR && WaitedForReadiness(s, false))
			continue;
		if (n <= 0)
			return data;
		data.insert(data.end(), buf, buf + n);
	}
}

inline std::vector<unsigned char> Pattern(size_t nBytes, unsigned nSeed = 1)
{
	std::vector<unsigned char> data(nBytes);
	uint32_t x = nSeed * 2654435761U + 1;
	for (size_t i = 0; i < nBytes; ++i)
	{
		x = x * 1664525U + 1013904223U;
		data[i] = static_cast<unsigned char>(x >> 24);
	}
	return data;
}

// Sends SIGUSR1 to a thread, again and again, until it reports that it is
// done: a signal that lands before the thread blocks is simply followed by
// the next one. The handler is installed without SA_RESTART, so a blocking
// call sees EINTR.
class SignalPelter
{
public:
	SignalPelter()
	{
		struct sigaction sa;
		memset(&sa, 0, sizeof(sa));
		sa.sa_handler = [](int) {};
		sigemptyset(&sa.sa_mask);
		sa.sa_flags = 0;
		sigaction(SIGUSR1, &sa, &old);
	}
	~SignalPelter()
	{
		sigaction(SIGUSR1, &old, NULL);
	}

	template <class Body>
	void Run(Body body)
	{
		std::atomic<bool> bDone{false};
		std::thread worker([&] {
			body();
			bDone = true;
		});
		nSignals = 0;
		while (!bDone)
		{
			pthread_kill(worker.native_handle(), SIGUSR1);
			++nSignals;
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
		worker.join();
	}

	int nSignals = 0;

private:
	struct sigaction old;
};
} // namespace loopback

#endif
