/*
 * socketio.h - whole transfers on a blocking socket, for the tests'
 * clients and peers: false when the peer closed or failed first (or the
 * socket's own time limit passed); a signal is neither.
 */
#ifndef TESTS_SUPPORT_SOCKETIO_H
#define TESTS_SUPPORT_SOCKETIO_H

#include <support/uninterrupted.h>

#include <sys/socket.h>
#include <sys/types.h>

#include <cstddef>

namespace socketio
{
inline bool SendAll(int s, const void *ptrData, std::size_t n)
{
	const char *p = static_cast<const char *>(ptrData);
	while (n > 0)
	{
		ssize_t sent = uninterrupted::Send(s, p, n, MSG_NOSIGNAL);
		if (sent <= 0)
			return false;
		p += sent;
		n -= static_cast<std::size_t>(sent);
	}
	return true;
}

/* Reads exactly n bytes. */
inline bool ReceiveAll(int s, void *ptrData, std::size_t n)
{
	char *p = static_cast<char *>(ptrData);
	while (n > 0)
	{
		ssize_t got = uninterrupted::Recv(s, p, n, 0);
		if (got <= 0)
			return false;
		p += got;
		n -= static_cast<std::size_t>(got);
	}
	return true;
}
} // namespace socketio

#endif
