/*
 * loopback.h - a client end on 127.0.0.1 for the harnesses that feed an input
 * through a real connection into a server's handling.
 *
 * libFuzzer's per-input timer is a SIGALRM whose handler has no SA_RESTART:
 * every blocking call here goes through uninterrupted.h, so the timer never
 * passes for a refused connection or a peer that closed.
 */
#ifndef FUZZ_LOOPBACK_H
#define FUZZ_LOOPBACK_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <support/uninterrupted.h>

namespace fuzzsupport
{
/* A port on 127.0.0.1 that nothing listens on at the moment of asking (and,
 * with bPair, whose successor is free too). */
inline uint16_t FreeLoopbackPort(bool bPair)
{
	for (int iTry = 0; iTry < 100; ++iTry)
	{
		int s = socket(AF_INET, SOCK_STREAM, 0);
		sockaddr_in a = {};
		a.sin_family = AF_INET;
		a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		socklen_t n = sizeof a;
		if (s < 0 || bind(s, (sockaddr *)&a, sizeof a) != 0 || getsockname(s, (sockaddr *)&a, &n) != 0)
			abort();
		close(s);
		uint16_t wPort = ntohs(a.sin_port);
		if (wPort >= 65535)
			continue;
		if (!bPair)
			return wPort;
		int t = socket(AF_INET, SOCK_STREAM, 0);
		a.sin_port = htons(uint16_t(wPort + 1));
		bool bFree = t >= 0 && bind(t, (sockaddr *)&a, sizeof a) == 0;
		close(t);
		if (bFree)
			return wPort;
	}
	fprintf(stderr, "tavfuzz: no free loopback port\n");
	abort();
}

/* Connects to 127.0.0.1:wPort; -1 (errno set) when refused. */
inline int ConnectLoopback(uint16_t wPort)
{
	int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in a = {};
	a.sin_family = AF_INET;
	a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	a.sin_port = htons(wPort);
	if (s >= 0 && uninterrupted::Connect(s, (sockaddr *)&a, socklen_t(sizeof a)) == 0)
		return s;
	if (s >= 0)
	{
		int iError = errno;
		close(s);
		errno = iError;
	}
	return -1;
}

/* Sends every byte (the peer reads them or closes), then ends the sending side. */
inline void SendAllAndShut(int s, const uint8_t *ptrData, size_t size)
{
	size_t uDone = 0;
	while (uDone < size)
	{
		ssize_t n = uninterrupted::Send(s, ptrData + uDone, size - uDone, MSG_NOSIGNAL);
		if (n <= 0)
			break;
		uDone += size_t(n);
	}
	shutdown(s, SHUT_WR);
}

/* Closes without leaving the connection in TIME_WAIT: a harness makes
 * thousands of connections a second, more than the ephemeral ports hold for
 * the minute TIME_WAIT lasts. Used once the peer has everything it needs. */
inline void CloseAtOnce(int s)
{
	linger theLinger = {1, 0};
	setsockopt(s, SOL_SOCKET, SO_LINGER, &theLinger, sizeof theLinger);
	close(s);
}

/* Reads until the peer closes; a peer silent for iLimitMs milliseconds is a
 * hang, reported as a crash so libFuzzer keeps the input. */
inline size_t DrainUntilClosed(int s, int iLimitMs)
{
	size_t uTotal = 0;
	char buffer[65536];
	for (;;)
	{
		pollfd p = {s, POLLIN, 0};
		int iReady = uninterrupted::Poll(&p, 1, iLimitMs);
		if (iReady == 0)
		{
			fprintf(stderr, "tavfuzz: the server neither answered nor closed within %d ms\n", iLimitMs);
			abort();
		}
		ssize_t n = uninterrupted::Recv(s, buffer, sizeof buffer, 0);
		if (n <= 0)
			return uTotal;
		uTotal += size_t(n);
	}
}
} // namespace fuzzsupport

#endif
