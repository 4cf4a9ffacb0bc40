/*
 * hostappsprocess.h - what the tests of the generated host programs share:
 * a network of the test's own, a program started as a process in a directory
 * of its own with its console output in a file, stopped by the test; free
 * loopback ports; and a plain client of the data-exchange protocol made of
 * POSIX sockets, independent of the channel the programs use.
 */
#ifndef TESTS_BUILDS_HOSTAPPS_HOSTAPPSPROCESS_H
#define TESTS_BUILDS_HOSTAPPS_HOSTAPPSPROCESS_H

#include <support/privatenetwork.h>
#include <support/socketio.h>
#include <support/sockettable.h>
#include <support/testfiles.h>
#include <support/uninterrupted.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace hostapps
{
using socketio::ReceiveAll;
using socketio::SendAll;
using sockettable::Listening;

/* Moves the test process, once, into a network of its own with only the
 * loopback up; the programs it starts share it. A port picked as free then
 * stays free until the program meant to listen on it binds it: no other test
 * run at the same time can take it meanwhile, nor answer on it. Where no such
 * network can be had, the machine's loopback serves. Call it while the
 * process is single-threaded, before it starts anything. */
inline void OwnNetwork()
{
	static const bool bOwn = [] {
		std::string szWhy;
		return privatenetwork::PrivateNetwork(&szWhy);
	}();
	(void)bOwn;
}

inline std::string Program(const std::string &szName)
{
	return std::string(HOSTAPPS_BIN) + "/" + szName;
}

/* Seconds a test gives the programs that end by themselves, all of them
 * together: half as much again as the slowest test took on a loaded machine
 * (the tutorial's three payload passes, 69 s), and short of ctest's 120 s, so
 * that a program that never ends fails the test with a message. */
const int nTestSeconds = 105;
/* Process::Wait's value for a program that did not end within its time. */
const int nDidNotEnd = -2;

/* The seconds left of a test's nTestSeconds begun at tStart (at least one). */
inline int SecondsLeft(std::chrono::steady_clock::time_point tStart)
{
	const auto tUsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - tStart);
	return std::max(1, nTestSeconds - static_cast<int>(tUsed.count()));
}

/* A generated program running in szWorkDir, its standard output and error in
 * files there, its standard input empty. Stopped (SIGKILL) when it goes out
 * of scope, unless it has ended before, and killed with the test process
 * should that end first. */
class Process
{
public:
	Process(const std::string &szProgram, const std::vector<std::string> &theArgs, const std::string &szWorkDir,
			const std::string &szTag = "program")
		: szOut(szWorkDir + "/" + szTag + ".stdout"), szErr(szWorkDir + "/" + szTag + ".stderr")
	{
		std::vector<std::string> theArgv{szProgram};
		theArgv.insert(theArgv.end(), theArgs.begin(), theArgs.end());
		std::vector<char *> ptrArgv;
		for (auto &s : theArgv)
			ptrArgv.push_back(&s[0]);
		ptrArgv.push_back(nullptr);
		// The files exist before the program runs, so they can be read at once.
		int fdIn = open("/dev/null", O_RDONLY | O_CLOEXEC);
		int fdOut = open(szOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		int fdErr = open(szErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
		if (fdIn < 0 || fdOut < 0 || fdErr < 0)
			throw std::runtime_error("cannot open the console files in " + szWorkDir);
		pid = fork();
		if (pid == 0)
		{
			// A test that dies takes its programs with it.
			prctl(PR_SET_PDEATHSIG, SIGKILL);
			if (getppid() == 1)
				_exit(127);
			if (dup2(fdIn, 0) < 0 || dup2(fdOut, 1) < 0 || dup2(fdErr, 2) < 0 || chdir(szWorkDir.c_str()) != 0)
				_exit(127);
			execv(szProgram.c_str(), ptrArgv.data());
			_exit(127);
		}
		close(fdIn);
		close(fdOut);
		close(fdErr);
		if (pid < 0)
			throw std::runtime_error("fork failed");
	}
	~Process() { Stop(); }
	Process(const Process &) = delete;
	Process &operator=(const Process &) = delete;

	/* Waits, at most iSeconds, for the program's own end; its exit status,
	 * -1 after a signal, nDidNotEnd when it was still running (it is then
	 * killed). */
	int Wait(int iSeconds = nTestSeconds)
	{
		if (pid > 0)
		{
			iWaitSeconds = iSeconds;
			const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(iSeconds);
			int iStatus = 0;
			while (uninterrupted::WaitPid(pid, &iStatus, WNOHANG) == 0)
			{
				if (std::chrono::steady_clock::now() >= deadline)
				{
					kill(pid, SIGKILL);
					uninterrupted::WaitPid(pid, nullptr, 0);
					pid = -1;
					return iExit = nDidNotEnd;
				}
				uninterrupted::Sleep(std::chrono::milliseconds(5));
			}
			iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
			pid = -1;
		}
		return iExit;
	}

	/* How the program ended, for a failure's message. */
	std::string Ending() const
	{
		if (pid > 0)
			return "it is still running";
		if (iExit == nDidNotEnd)
			return "it did not end within " + std::to_string(iWaitSeconds) + " s and was killed";
		return iExit < 0 ? "it was ended by a signal" : "it ended with status " + std::to_string(iExit);
	}

	/* True while the program runs (it has not ended by itself). */
	bool Running()
	{
		if (pid <= 0)
			return false;
		int iStatus = 0;
		pid_t r = waitpid(pid, &iStatus, WNOHANG);
		if (r == 0)
			return true;
		iExit = WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
		pid = -1;
		return false;
	}

	void Stop()
	{
		if (pid > 0)
		{
			kill(pid, SIGKILL);
			Wait();
		}
	}

	pid_t Pid() const { return pid; }

	std::string Stdout() const { return testfiles::ReadFile(szOut); }
	std::string Stderr() const { return testfiles::ReadFile(szErr); }

private:
	std::string szOut;
	std::string szErr;
	pid_t pid = -1;
	int iExit = -1;
	int iWaitSeconds = 0;
};

/* A loopback port nobody listens on at the moment of the call. */
inline uint16_t FreePort()
{
	int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in a{};
	a.sin_family = AF_INET;
	a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t n = sizeof a;
	if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
		getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n) != 0)
		throw std::runtime_error("no free port");
	close(fd);
	return ntohs(a.sin_port);
}

/* A connected loopback socket to port wPort, or -1 when none answers. The
 * test's sockets are close-on-exec: a program started later must not hold them. */
inline int Connect(uint16_t wPort)
{
	int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in a{};
	a.sin_family = AF_INET;
	a.sin_port = htons(wPort);
	a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (uninterrupted::Connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0)
	{
		close(fd);
		return -1;
	}
	int nOne = 1;
	setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &nOne, sizeof nOne);
	timeval tv{10, 0}; /* a server that stops answering fails the test, never hangs it */
	setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
	setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
	return fd;
}

/* Connects to a server that is starting: tries a bounded number of times,
 * yielding between the tries; -1 when it never listened. */
inline int ConnectWhenListening(uint16_t wPort, Process *ptrServer)
{
	for (int i = 0; i < 2000; ++i)
	{
		int fd = Connect(wPort);
		if (fd >= 0)
			return fd;
		if (ptrServer != nullptr && !ptrServer->Running())
			return -1;
		uninterrupted::Sleep(std::chrono::milliseconds(5));
	}
	return -1;
}

/* Waits (bounded) until something listens on wPort; false when the server
 * ended or never listened. */
inline bool WaitUntilListening(uint16_t wPort, Process *ptrServer)
{
	for (int i = 0; i < 2000; ++i)
	{
		if (Listening(wPort))
			return true;
		if (ptrServer != nullptr && !ptrServer->Running())
			return false;
		uninterrupted::Sleep(std::chrono::milliseconds(5));
	}
	return false;
}

/* True when the peer has closed the connection (end of file, or a reset). */
inline bool PeerClosed(int fd)
{
	char c;
	ssize_t k = uninterrupted::Recv(fd, &c, 1, 0);
	return k == 0 || (k < 0 && errno == ECONNRESET);
}

/* Ends the client's side and reads until the server has closed too (end of
 * file or a reset); false when it never did. The server listens for its next
 * client only after it has closed this one: a client that connects before
 * that lands on the old listener and is dropped with it. */
inline bool HangUp(int fd)
{
	shutdown(fd, SHUT_WR);
	char buffer[4096];
	for (;;)
	{
		ssize_t k = uninterrupted::Recv(fd, buffer, sizeof buffer, 0);
		if (k == 0 || (k < 0 && errno == ECONNRESET))
			break;
		if (k < 0)
		{
			close(fd);
			return false;
		}
	}
	close(fd);
	return true;
}

/* The 40-byte function-control record as a client fills it. */
inline std::vector<uint8_t> Record(uint32_t dwLength, uint16_t wPort, bool bNetworkOrder = false)
{
	std::vector<uint8_t> r(40, 0);
	uint32_t dw = bNetworkOrder ? htonl(dwLength) : dwLength;
	std::memcpy(&r[0], &dw, 4);
	std::strcpy(reinterpret_cast<char *>(&r[4]), "127.0.0.1");
	std::memcpy(&r[36], &wPort, 2);
	return r;
}

/* One whole data exchange of doubles; true when the output equals the input. */
inline bool Exchange(uint16_t wPort, const std::vector<double> &theInput, Process *ptrServer = nullptr)
{
	int fd = ConnectWhenListening(wPort, ptrServer);
	if (fd < 0)
		return false;
	std::vector<uint8_t> r = Record(static_cast<uint32_t>(theInput.size()), wPort);
	std::vector<double> theOutput(theInput.size(), -1.0);
	uint8_t ucAck = 1;
	bool bOk = SendAll(fd, r.data(), r.size()) && SendAll(fd, theInput.data(), theInput.size() * sizeof(double)) &&
			   ReceiveAll(fd, theOutput.data(), theOutput.size() * sizeof(double)) && SendAll(fd, &ucAck, 1) &&
			   PeerClosed(fd);
	close(fd);
	return bOk && theOutput == theInput;
}

} // namespace hostapps

#endif
