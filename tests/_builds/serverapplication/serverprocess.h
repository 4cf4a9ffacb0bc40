/*
 * serverprocess.h - the generated target server run as a process of its own,
 * and the two protocols spoken to it from outside, for the tests and the
 * benchmark.
 *
 * The server listens on the fixed data port 4000 and on 4001, so every run
 * gets a network of its own: PrivateNetwork() moves the calling process
 * (single-threaded, before it starts anything) into a new network namespace
 * with only the loopback interface up, as root or through a user namespace.
 * Servers started afterwards share it; nothing collides between runs.
 *
 * Every wait is bounded; no helper asserts on how long anything took.
 */
#ifndef TESTS_BUILDS_SERVERAPPLICATION_SERVERPROCESS_H
#define TESTS_BUILDS_SERVERAPPLICATION_SERVERPROCESS_H

#include <support/privatenetwork.h>
#include <support/socketio.h>
#include <support/sockettable.h>
#include <support/uninterrupted.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace serverprocess
{
using privatenetwork::LoopbackUp;
using privatenetwork::PrivateNetwork;
using socketio::ReceiveAll;
using socketio::SendAll;
using sockettable::Listening;

const uint16_t wDataPort = 4000;
const uint16_t wConfigurationPort = 4001;
const char *const szServerAddress = "127.0.0.1";

/* The end of a bound that several waits share. */
using Deadline = std::chrono::steady_clock::time_point;

inline Deadline After(int iSeconds)
{
	return std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
}

inline long MillisecondsLeft(Deadline deadline)
{
	return static_cast<long>(
		std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
}

/* What is left of a deadline in whole seconds, at least one, for a call
 * bounded in seconds. */
inline int SecondsLeft(Deadline deadline)
{
	long lwLeft = (MillisecondsLeft(deadline) + 999) / 1000;
	return lwLeft < 1 ? 1 : static_cast<int>(lwLeft);
}

/* Exit status of a server whose preparation (below) could not be made. */
const int kUnprepared = 125;

/* The server program, started in a directory with extra environment
 * settings; its standard output and error are collected. Killed when
 * destroyed. A preparation runs in the server's process before it starts
 * (a private mount, say); when it returns a reason, the process prints it
 * and ends with kUnprepared. */
class Server
{
public:
	Server(const std::string &szProgram, const std::string &szDir, const std::vector<std::string> &environment = {},
		   const std::vector<std::string> &arguments = {},
		   const std::function<std::string()> &prepare = std::function<std::string()>())
	{
		std::vector<char *> argv = {const_cast<char *>(szProgram.c_str())};
		for (const std::string &a : arguments)
			argv.push_back(const_cast<char *>(a.c_str()));
		argv.push_back(nullptr);
		int fd[2];
		if (pipe2(fd, O_CLOEXEC) != 0)
			return;
		pid = fork();
		if (pid == 0)
		{
			/* A test that dies takes its server with it. */
			prctl(PR_SET_PDEATHSIG, SIGKILL);
			dup2(fd[1], 1);
			dup2(fd[1], 2);
			std::string szUnprepared = prepare ? prepare() : std::string();
			if (!szUnprepared.empty())
			{
				szUnprepared += "\n";
				(void)!write(1, szUnprepared.data(), szUnprepared.size());
				_exit(kUnprepared);
			}
			if (chdir(szDir.c_str()) != 0)
				_exit(126);
			for (const std::string &e : environment)
				putenv(const_cast<char *>(e.c_str()));
			execv(szProgram.c_str(), argv.data());
			_exit(127);
		}
		close(fd[1]);
		iOutput = fd[0];
	}
	~Server() { Stop(); }
	Server(const Server &) = delete;
	Server &operator=(const Server &) = delete;

	void Stop()
	{
		if (pid > 0)
		{
			kill(pid, SIGKILL);
			uninterrupted::WaitPid(pid, nullptr, 0);
			pid = -1;
		}
		if (iOutput >= 0)
		{
			Drain(0);
			close(iOutput);
			iOutput = -1;
		}
	}

	/* The program's process, -1 once it has ended. */
	pid_t Pid() const { return pid; }

	/* Everything printed so far. */
	const std::string &Output()
	{
		Drain(0);
		return szOutput;
	}

	/* Waits (at most iSeconds) until szText appears at or after offset *ptrFrom;
	 * on success *ptrFrom moves past it. */
	bool WaitFor(const std::string &szText, std::size_t *ptrFrom, int iSeconds = 30)
	{
		return WaitFor(szText, ptrFrom, After(iSeconds));
	}

	/* The same, until a deadline that several waits share. A program that
	 * has closed its output prints nothing more: the wait ends then. */
	bool WaitFor(const std::string &szText, std::size_t *ptrFrom, Deadline deadline)
	{
		for (bool bOpen = true;;)
		{
			std::size_t at = szOutput.find(szText, *ptrFrom);
			if (at != std::string::npos)
			{
				*ptrFrom = at + szText.size();
				return true;
			}
			long lwLeft = MillisecondsLeft(deadline);
			if (!bOpen || lwLeft <= 0)
				return false;
			bOpen = Drain(static_cast<int>(lwLeft < 200 ? lwLeft : 200));
		}
	}

	/* Waits until the first of szTexts appears at or after offset *ptrFrom,
	 * at most until the deadline; its index (*ptrFrom then moves past it), or
	 * -1. For a wait that must end as soon as the program shows that it
	 * took the wrong turn. */
	int WaitForFirst(const std::vector<std::string> &szTexts, std::size_t *ptrFrom, Deadline deadline)
	{
		for (bool bOpen = true;;)
		{
			int iFirst = -1;
			std::size_t first = std::string::npos;
			for (std::size_t i = 0; i < szTexts.size(); ++i)
			{
				std::size_t at = szOutput.find(szTexts[i], *ptrFrom);
				if (at < first)
				{
					first = at;
					iFirst = static_cast<int>(i);
				}
			}
			if (iFirst >= 0)
			{
				*ptrFrom = first + szTexts[static_cast<std::size_t>(iFirst)].size();
				return iFirst;
			}
			long lwLeft = MillisecondsLeft(deadline);
			if (!bOpen || lwLeft <= 0)
				return -1;
			bOpen = Drain(static_cast<int>(lwLeft < 200 ? lwLeft : 200));
		}
	}

	/* Waits (at most iSeconds) for the program to end by itself; its exit
	 * status, or -1. */
	int WaitForExit(int iSeconds = 30) { return WaitForExit(iSeconds, std::string(), nullptr); }

	/* The same, but the wait also ends, with -1 and *ptrSeen true, as soon
	 * as szText appears in the output while the program runs on (a line
	 * that shows it serves when it should have ended, say). */
	int WaitForExit(int iSeconds, const std::string &szText, bool *ptrSeen)
	{
		Deadline deadline = After(iSeconds);
		if (ptrSeen != nullptr)
			*ptrSeen = false;
		while (pid > 0)
		{
			if (ptrSeen != nullptr && szOutput.find(szText) != std::string::npos)
			{
				*ptrSeen = true;
				return -1;
			}
			int status = 0;
			if (uninterrupted::WaitPid(pid, &status, WNOHANG) == pid)
			{
				pid = -1;
				Drain(0);
				return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
			}
			if (MillisecondsLeft(deadline) <= 0)
				break;
			Drain(100);
		}
		return -1;
	}

private:
	/* Reads what is there, waiting at most iMilliseconds for the first byte;
	 * false when the output has ended. */
	bool Drain(int iMilliseconds)
	{
		if (iOutput < 0)
			return false;
		for (;;)
		{
			pollfd p = {iOutput, POLLIN, 0};
			int n = uninterrupted::Poll(&p, 1, iMilliseconds);
			if (n <= 0)
				return true;
			char buffer[4096];
			ssize_t got = uninterrupted::Read(iOutput, buffer, sizeof(buffer));
			if (got <= 0)
			{
				if (iMilliseconds > 0)
					std::this_thread::sleep_for(std::chrono::milliseconds(iMilliseconds));
				return false;
			}
			szOutput.append(buffer, static_cast<std::size_t>(got));
			iMilliseconds = 0;
		}
	}

	pid_t pid = -1;
	int iOutput = -1;
	std::string szOutput;
};

/* A connected TCP socket to szServer (from szSource when given), or -1
 * when nothing listened within the bound. */
inline int Connect(uint16_t wPort, const char *szSource = nullptr, int iSeconds = 30,
				   const char *szServer = szServerAddress)
{
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
	for (;;)
	{
		int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		if (s < 0)
			return -1;
		int iOne = 1;
		setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &iOne, sizeof(iOne));
		timeval limit = {10, 0};
		setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
		setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
		if (szSource != nullptr)
		{
			sockaddr_in local = {};
			local.sin_family = AF_INET;
			inet_pton(AF_INET, szSource, &local.sin_addr);
			if (bind(s, reinterpret_cast<sockaddr *>(&local), sizeof(local)) != 0)
			{
				close(s);
				return -1;
			}
		}
		sockaddr_in server = {};
		server.sin_family = AF_INET;
		server.sin_port = htons(wPort);
		inet_pton(AF_INET, szServer, &server.sin_addr);
		if (uninterrupted::Connect(s, reinterpret_cast<sockaddr *>(&server), sizeof(server)) == 0)
			return s;
		close(s);
		if (std::chrono::steady_clock::now() >= deadline)
			return -1;
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
}

/* True when the server closes the connection without sending anything more
 * (a reset counts: the server may close with bytes of ours unread). */
inline bool ClosedByServer(int s)
{
	char c;
	ssize_t got = uninterrupted::Recv(s, &c, 1, 0);
	return got == 0 || (got < 0 && errno == ECONNRESET);
}

/* True when something accepts a connection on the port now (one try). */
inline bool Listens(uint16_t wPort)
{
	int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (s < 0)
		return false;
	sockaddr_in server = {};
	server.sin_family = AF_INET;
	server.sin_port = htons(wPort);
	inet_pton(AF_INET, szServerAddress, &server.sin_addr);
	bool bConnected = uninterrupted::Connect(s, reinterpret_cast<sockaddr *>(&server), sizeof(server)) == 0;
	close(s);
	return bConnected;
}

/* Waits (at most iSeconds) until something listens on the port. */
inline bool WaitListening(uint16_t wPort, int iSeconds = 30)
{
	Deadline deadline = After(iSeconds);
	for (;;)
	{
		if (Listening(wPort))
			return true;
		if (MillisecondsLeft(deadline) <= 0)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
}

/* Another program's listener on one of the server's ports, until Release. */
class HeldPort
{
public:
	explicit HeldPort(uint16_t wPort)
	{
		iSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_port = htons(wPort);
		inet_pton(AF_INET, szServerAddress, &address.sin_addr);
		bHeld = iSocket >= 0 && bind(iSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
				listen(iSocket, 1) == 0;
	}
	~HeldPort() { Release(); }
	HeldPort(const HeldPort &) = delete;
	HeldPort &operator=(const HeldPort &) = delete;
	void Release()
	{
		if (iSocket >= 0)
			close(iSocket);
		iSocket = -1;
	}
	bool bHeld = false;

private:
	int iSocket = -1;
};

/* How often szText occurs in szOutput. */
inline std::size_t Occurrences(const std::string &szOutput, const std::string &szText)
{
	std::size_t n = 0;
	for (std::size_t at = szOutput.find(szText); at != std::string::npos; at = szOutput.find(szText, at + 1))
		++n;
	return n;
}

/* The line the server prints once per outage of a port it cannot listen on. */
inline std::string OutageWarning(uint16_t wPort)
{
	return "WARNING :: Could not serve on port " + std::to_string(wPort) + "; trying again every second.\n";
}

/* The data-exchange record as the clients fill it (40 bytes). */
struct structRecord
{
	uint32_t dwAlgorithmVectorLength;
	char szIPAddress[32];
	uint16_t wPort;
	uint8_t bServerBigEndian;
	uint8_t ucFill;
};
static_assert(sizeof(structRecord) == 40, "the data-exchange record is 40 bytes");

inline structRecord Record(uint32_t dwLength)
{
	structRecord r;
	memset(&r, 0, sizeof(r));
	r.dwAlgorithmVectorLength = dwLength;
	strcpy(r.szIPAddress, szServerAddress);
	r.wPort = wDataPort;
	return r;
}

/* One transfer of the doubles in `in` on a connected socket; the reply in *ptrOut. */
inline bool Exchange(int s, const std::vector<double> &in, std::vector<double> *ptrOut)
{
	structRecord r = Record(static_cast<uint32_t>(in.size()));
	ptrOut->assign(in.size(), 0.0);
	uint8_t ucAck = 1;
	return SendAll(s, &r, sizeof(r)) && SendAll(s, in.data(), in.size() * sizeof(double)) &&
		   ReceiveAll(s, ptrOut->data(), in.size() * sizeof(double)) && SendAll(s, &ucAck, 1);
}

/* A whole transfer on a new connection to szServer; the reply in *ptrOut. */
inline bool Transfer(const std::vector<double> &in, std::vector<double> *ptrOut, const char *szServer = szServerAddress)
{
	int s = Connect(wDataPort, nullptr, 30, szServer);
	if (s < 0)
		return false;
	bool bDone = Exchange(s, in, ptrOut) && ClosedByServer(s);
	close(s);
	return bDone;
}

/* The configuration protocol: the 20-byte hailing record (this host's
 * byte order, which is the server's), then the bitstream and the module. */
struct structConfiguration
{
	uint8_t ucDeviceIndex = 0;
	std::vector<uint8_t> theBitstream;
	std::vector<uint8_t> theModule;
	/* Set to tamper with the record: declared sizes and sums. */
	bool bDeclared = false;
	uint32_t dwBitstreamSize = 0, dwBitstreamSum = 0, dwModuleSize = 0, dwModuleSum = 0;
	/* Bytes actually sent of each part; -1 sends it whole. */
	long lwSendBitstream = -1, lwSendModule = -1;
	const char *szSource = nullptr;
	const char *szServer = szServerAddress;
};

inline uint32_t ByteSum(const std::vector<uint8_t> &theBytes)
{
	uint32_t dwSum = 0;
	for (uint8_t b : theBytes)
		dwSum += b;
	return dwSum;
}

/* Sends one configuration and waits (at most iSeconds) for the server to
 * close; connecting takes at most as long. */
inline bool SendConfiguration(const structConfiguration &c, int iSeconds = 60)
{
	int s = Connect(wConfigurationPort, c.szSource, iSeconds < 30 ? iSeconds : 30, c.szServer);
	if (s < 0)
		return false;
	timeval limit = {iSeconds, 0};
	setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
	uint8_t record[20] = {};
	record[0] = c.ucDeviceIndex;
	uint32_t fields[4] = {static_cast<uint32_t>(c.theBitstream.size()), ByteSum(c.theBitstream),
						  static_cast<uint32_t>(c.theModule.size()), ByteSum(c.theModule)};
	if (c.bDeclared)
	{
		fields[0] = c.dwBitstreamSize;
		fields[1] = c.dwBitstreamSum;
		fields[2] = c.dwModuleSize;
		fields[3] = c.dwModuleSum;
	}
	memcpy(record + 4, fields, sizeof(fields));
	std::size_t nBitstream = c.lwSendBitstream < 0 ? c.theBitstream.size() : static_cast<std::size_t>(c.lwSendBitstream);
	std::size_t nModule = c.lwSendModule < 0 ? c.theModule.size() : static_cast<std::size_t>(c.lwSendModule);
	if (c.lwSendBitstream >= 0)
		nModule = 0;
	bool bSent = SendAll(s, record, sizeof(record)) && SendAll(s, c.theBitstream.data(), nBitstream) &&
				 SendAll(s, c.theModule.data(), nModule);
	if (c.lwSendBitstream >= 0 || c.lwSendModule >= 0)
	{
		/* A sender that hangs up part-way. */
		close(s);
		return bSent;
	}
	bool bClosed = bSent && ClosedByServer(s);
	close(s);
	return bClosed;
}

/* Runs a sender program (argv[0] its path) with its output in szLog and
 * reads the server's console meanwhile: on a full console the data task
 * would hold the configuration server's lines, and so the request, behind
 * its own. The sender's exit status; -1 when it could not start or did not
 * end within iSeconds, after which it is killed. */
inline int RunSender(const std::vector<std::string> &argv, const std::string &szLog, Server &theServer, int iSeconds)
{
	std::vector<char *> ptrArgv;
	for (const std::string &a : argv)
		ptrArgv.push_back(const_cast<char *>(a.c_str()));
	ptrArgv.push_back(nullptr);
	Deadline deadline = After(iSeconds);
	pid_t pid = fork();
	if (pid < 0)
		return -1;
	if (pid == 0)
	{
		int fd = open(szLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0)
			_exit(126);
		execv(ptrArgv[0], ptrArgv.data());
		_exit(127);
	}
	for (;;)
	{
		int iStatus = 0;
		if (uninterrupted::WaitPid(pid, &iStatus, WNOHANG) == pid)
			return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
		if (MillisecondsLeft(deadline) <= 0)
			break;
		theServer.Output();
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	kill(pid, SIGKILL);
	uninterrupted::WaitPid(pid, nullptr, 0);
	return -1;
}

} // namespace serverprocess

#endif
