/*
 * echoserver.h - a data-exchange peer for the MEX gateway's tests and
 * benchmark: a process of its own on a free loopback port that serves one
 * connection at a time as a server of the project does and returns the input
 * vector unchanged.
 *
 * Per connection: the 40-byte record, L elements of 8 bytes, the same bytes
 * back, the one-byte acknowledgement. L is read in the byte order the record
 * says the client assumed (byte 38 set: network order). A record whose L is
 * beyond 65536 is refused by closing. In silent mode the server takes the
 * record and whatever follows and never answers.
 *
 * The server keeps a log line per connection. Log() asks for it over a
 * connection of its own (a record whose L is 0xFFFFFFFF, which no client
 * sends); since connections are served in turn, the log then holds every
 * connection made before. Silent mode answers that request too.
 *
 * The serving process is forked from the caller and killed by the
 * destructor; every receive in it gives up after 10 seconds of silence.
 */
#ifndef TESTS_CLIENTS_MATLAB_ECHOSERVER_H
#define TESTS_CLIENTS_MATLAB_ECHOSERVER_H

#include <support/socketio.h>
#include <support/uninterrupted.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <stdint.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace echoserver
{

const uint32_t dwStatusRequest = 0xFFFFFFFFu;
const uint32_t dwMaximumLength = 65536;

enum class enMode
{
	Echo,
	Silent
};

using socketio::SendAll;

/* The bytes read until n arrived, the peer closed or went silent. */
inline size_t ReceiveAll(int fd, void *ptrData, size_t n)
{
	char *p = static_cast<char *>(ptrData);
	size_t got = 0;
	while (got < n)
	{
		ssize_t k = uninterrupted::Recv(fd, p + got, n - got, 0);
		if (k <= 0)
			break;
		got += static_cast<size_t>(k);
	}
	return got;
}

inline sockaddr_in Loopback(uint16_t wPort)
{
	sockaddr_in sa;
	std::memset(&sa, 0, sizeof(sa));
	sa.sin_family = AF_INET;
	sa.sin_port = htons(wPort);
	sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	return sa;
}

/* A port on which nothing listens right now: bound, read and released. */
inline int FreePort()
{
	int fd = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in sa = Loopback(0);
	socklen_t len = sizeof(sa);
	if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)) != 0 ||
		getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len) != 0)
		throw std::runtime_error("no free loopback port");
	close(fd);
	return ntohs(sa.sin_port);
}

inline std::string Hex(const unsigned char *p, size_t n)
{
	std::string s;
	char sz[3];
	for (size_t i = 0; i < n; ++i)
	{
		std::snprintf(sz, sizeof(sz), "%02x", p[i]);
		s += sz;
	}
	return s;
}

class EchoServer
{
public:
	explicit EchoServer(enMode ecMode = enMode::Echo) : ecMode(ecMode)
	{
		fdListen = socket(AF_INET, SOCK_STREAM, 0);
		int one = 1;
		setsockopt(fdListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
		sockaddr_in sa = Loopback(0);
		socklen_t len = sizeof(sa);
		if (fdListen < 0 || bind(fdListen, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)) != 0 ||
			listen(fdListen, 8) != 0 || getsockname(fdListen, reinterpret_cast<sockaddr *>(&sa), &len) != 0)
			throw std::runtime_error("echo server: cannot listen on loopback");
		wPort = ntohs(sa.sin_port);
		std::fflush(nullptr);
		pid = fork();
		if (pid < 0)
			throw std::runtime_error("echo server: cannot fork");
		if (pid == 0)
		{
			Serve();
			_exit(0);
		}
		close(fdListen);
		fdListen = -1;
	}
	~EchoServer()
	{
		if (fdListen >= 0)
			close(fdListen);
		if (pid > 0)
		{
			kill(pid, SIGKILL);
			uninterrupted::WaitPid(pid, nullptr, 0);
		}
	}
	EchoServer(const EchoServer &) = delete;
	EchoServer &operator=(const EchoServer &) = delete;

	int Port() const { return wPort; }

	/* Every log line so far, one per connection served. */
	std::string Log() const
	{
		int fd = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in sa = Loopback(static_cast<uint16_t>(wPort));
		if (fd < 0 || uninterrupted::Connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)) != 0)
			throw std::runtime_error("echo server: no answer to the log request");
		unsigned char record[40] = {0};
		std::memcpy(record, &dwStatusRequest, 4);
		SendAll(fd, record, sizeof(record));
		std::string s;
		char buffer[4096];
		for (ssize_t k; (k = uninterrupted::Recv(fd, buffer, sizeof(buffer), 0)) > 0;)
			s.append(buffer, static_cast<size_t>(k));
		close(fd);
		return s;
	}

	/* The log lines of the exchanges (the log requests themselves are not logged). */
	std::vector<std::string> Lines() const
	{
		std::vector<std::string> lines;
		std::string s = Log();
		for (size_t start = 0, end; (end = s.find('\n', start)) != std::string::npos; start = end + 1)
			lines.push_back(s.substr(start, end - start));
		return lines;
	}

private:
	void Serve()
	{
		std::string szLog;
		std::vector<char> buffer(dwMaximumLength * 8);
		for (;;)
		{
			int fd = uninterrupted::Accept(fdListen, nullptr, nullptr);
			if (fd < 0)
				continue;
			timeval tv = {10, 0};
			setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
			setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
			int one = 1;
			setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
			std::string szLine = Exchange(fd, buffer, szLog);
			if (!szLine.empty())
				szLog += szLine + "\n";
			close(fd);
		}
	}

	/* One connection; returns its log line (empty for a log request). */
	std::string Exchange(int fd, std::vector<char> &buffer, const std::string &szLog)
	{
		unsigned char record[40];
		size_t got = ReceiveAll(fd, record, sizeof(record));
		if (got < sizeof(record))
			return "short record " + std::to_string(got);
		uint32_t dwRaw;
		std::memcpy(&dwRaw, record, 4);
		if (dwRaw == dwStatusRequest)
		{
			SendAll(fd, szLog.data(), szLog.size());
			return std::string();
		}
		uint32_t dwLength = record[38] == 1 ? ntohl(dwRaw) : dwRaw;
		std::string szLine = "record " + Hex(record, sizeof(record)) + " L " + std::to_string(dwLength);
		if (dwLength > dwMaximumLength)
			return szLine + " refused";
		size_t nBytes = static_cast<size_t>(dwLength) * 8;
		if (ecMode == enMode::Silent)
		{
			size_t total = 0;
			for (size_t k; (k = ReceiveAll(fd, buffer.data(), buffer.size())) > 0;)
				total += k;
			return szLine + " silent " + std::to_string(total);
		}
		got = ReceiveAll(fd, buffer.data(), nBytes);
		if (got < nBytes)
			return szLine + " short vector " + std::to_string(got);
		if (!SendAll(fd, buffer.data(), nBytes))
			return szLine + " send failed";
		unsigned char ucAck = 0;
		if (ReceiveAll(fd, &ucAck, 1) != 1)
			return szLine + " no ack";
		return szLine + " ack " + std::to_string(ucAck);
	}

	enMode ecMode;
	int fdListen = -1;
	int wPort = 0;
	pid_t pid = -1;
};

} // namespace echoserver

#endif
