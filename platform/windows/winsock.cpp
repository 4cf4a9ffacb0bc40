// WinSock calls of the stand-in over POSIX sockets (semantics in winsock.h).
#include "winsock.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace
{
// The thread's last WinSock error: set at the failure itself, so nothing that
// runs afterwards (an allocation, say) can change it before it is read.
thread_local int g_nLastError = 0;

// Any errno without its own case becomes WSAEINVAL. Some WinSock numbers stand for several POSIX
// ones: EACCES and EPERM, EMFILE and ENFILE, ENOBUFS and ENOMEM. For example, ECONNREFUSED gives
// 10061.
int MapErrno(int nErrno)
{
	switch (nErrno)
	{
	case EINTR: return WSAEINTR;
	case EBADF: return WSAENOTSOCK;
	case EACCES: return WSAEACCES;
	case EPERM: return WSAEACCES;
	case EFAULT: return WSAEFAULT;
	case EINVAL: return WSAEINVAL;
	case EMFILE: return WSAEMFILE;
	case ENFILE: return WSAEMFILE;
	case EAGAIN: return WSAEWOULDBLOCK;
	case EINPROGRESS: return WSAEINPROGRESS;
	case EALREADY: return WSAEALREADY;
	case ENOTSOCK: return WSAENOTSOCK;
	case EDESTADDRREQ: return WSAEDESTADDRREQ;
	case EMSGSIZE: return WSAEMSGSIZE;
	case EPROTOTYPE: return WSAEPROTOTYPE;
	case ENOPROTOOPT: return WSAENOPROTOOPT;
	case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
	case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
	case EOPNOTSUPP: return WSAEOPNOTSUPP;
	case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
	case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
	case EADDRINUSE: return WSAEADDRINUSE;
	case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
	case ENETDOWN: return WSAENETDOWN;
	case ENETUNREACH: return WSAENETUNREACH;
	case ENETRESET: return WSAENETRESET;
	case ECONNABORTED: return WSAECONNABORTED;
	case ECONNRESET: return WSAECONNRESET;
	case EPIPE: return WSAECONNRESET; // the peer has gone; Windows reports a reset
	case ENOBUFS: return WSAENOBUFS;
	case ENOMEM: return WSAENOBUFS;
	case EISCONN: return WSAEISCONN;
	case ENOTCONN: return WSAENOTCONN;
	case ESHUTDOWN: return WSAESHUTDOWN;
	case ETOOMANYREFS: return WSAETOOMANYREFS;
	case ETIMEDOUT: return WSAETIMEDOUT;
	case ECONNREFUSED: return WSAECONNREFUSED;
	case ELOOP: return WSAELOOP;
	case ENAMETOOLONG: return WSAENAMETOOLONG;
	case EHOSTDOWN: return WSAEHOSTDOWN;
	case EHOSTUNREACH: return WSAEHOSTUNREACH;
	default: return WSAEINVAL;
	}
}

int Fail(int nError)
{
	// The error goes into this thread's slot only. A call returning a SOCKET drops the
	// SOCKET_ERROR value and returns INVALID_SOCKET itself.
	g_nLastError = nError;
	return SOCKET_ERROR;
}

int FailErrno()
{
	// This must run right after the failing POSIX call, before anything else can overwrite errno.
	return Fail(MapErrno(errno));
}

// The descriptor behind a handle, or -1 for a handle that cannot be a socket.
int Descriptor(SOCKET s)
{
	// INVALID_SOCKET (~0U) lies above INT_MAX, so it is refused here along with 0, 1 and 2. For
	// example, s = 2 gives -1 and then WSAENOTSOCK.
	if (s < 3 || s > static_cast<SOCKET>(INT_MAX))
		return -1;
	return static_cast<int>(s);
}

// Moves a new descriptor off 0, 1 and 2; -1 (errno set) on failure.
int LiftDescriptor(int fd)
{
	if (fd >= 3)
		return fd;
	// F_DUPFD_CLOEXEC returns the lowest free descriptor at or above 3, keeping close-on-exec. For
	// example, a new socket on 0 moves to 3 when 3 is free.
	int nLifted = fcntl(fd, F_DUPFD_CLOEXEC, 3);
	// errno is saved across close, so a failed duplication reports its own error. The original
	// descriptor is closed whether or not the copy succeeded.
	int nErrno = errno;
	close(fd);
	errno = nErrno;
	return nLifted;
}

bool IsStreamSocket(int fd)
{
	int nType = 0;
	socklen_t nLength = sizeof(nType);
	// Gives false when getsockopt fails as well, so bind then skips SO_REUSEADDR and lets ::bind
	// report the error.
	return getsockopt(fd, SOL_SOCKET, SO_TYPE, &nType, &nLength) == 0 && nType == SOCK_STREAM;
}

int64_t MonotonicMilliseconds()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	// The monotonic clock is used so that a change of wall-clock time cannot stretch or shorten a
	// wait. Nanoseconds are truncated to whole milliseconds.
	return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// poll that is resumed after a signal with the time that is left; a negative
// limit waits without one.
int PollResumed(struct pollfd *fds, nfds_t nCount, int64_t nLimitMs)
{
	// The deadline is fixed once, so each resumption waits only for what is left and repeated
	// signals never extend the total.
	const int64_t nDeadline = nLimitMs >= 0 ? MonotonicMilliseconds() + nLimitMs : 0;
	int64_t nLeft = nLimitMs;
	for (;;)
	{
		// poll takes an int, so a longer limit is waited in rounds. For example, 3000000000 ms
		// first waits 2147483647 ms; a timeout then loops, because nLeft is still above INT_MAX.
		int nWait = nLeft < 0 ? -1 : (nLeft > INT_MAX ? INT_MAX : static_cast<int>(nLeft));
		int nResult = poll(fds, nCount, nWait);
		if (nResult >= 0 && !(nResult == 0 && nLeft > INT_MAX))
			return nResult;
		// Errors other than EINTR return with errno intact, for the caller's FailErrno.
		if (nResult < 0 && errno != EINTR)
			return nResult;
		if (nLimitMs >= 0)
		{
			nLeft = nDeadline - MonotonicMilliseconds();
			// Zero rather than negative: after the deadline the next poll only checks readiness,
			// because -1 would wait forever.
			if (nLeft < 0)
				nLeft = 0;
		}
	}
}

bool ValidSet(const fd_set *set)
{
	// A null set is allowed. A count above FD_SETSIZE would run past fd_array and past select's
	// pollfd array.
	return set == NULL || set->fd_count <= FD_SETSIZE;
}
} // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData)
{
	// The error number is returned directly, as WinSock's WSAStartup does; the thread's last error
	// is left alone.
	if (lpWSAData == NULL)
		return WSAEFAULT;
	// Zeroing first leaves lpVendorInfo null and both strings terminated. Whatever version is
	// requested, 1.1 is reported.
	memset(lpWSAData, 0, sizeof(*lpWSAData));
	lpWSAData->wVersion = MAKEWORD(1, 1);
	lpWSAData->wHighVersion = MAKEWORD(1, 1);
	strcpy(lpWSAData->szDescription, "WinSock 1.1 stand-in over POSIX sockets");
	strcpy(lpWSAData->szSystemStatus, "Running");
	lpWSAData->iMaxSockets = 0xFFFF;
	lpWSAData->iMaxUdpDg = 0xFFFF;
	(void)wVersionRequested;
	return 0;
}

int WSACleanup()
{
	return 0;
}

int WSAGetLastError()
{
	return g_nLastError;
}

void WSASetLastError(int iError)
{
	g_nLastError = iError;
}

int WSAFDIsSet(SOCKET s, fd_set *set)
{
	// The FD_SETSIZE bound stops a wrong count from reading past the array; a null set gives 0.
	for (UINT i = 0; set != NULL && i < set->fd_count && i < FD_SETSIZE; ++i)
		if (set->fd_array[i] == s)
			return 1;
	return 0;
}

SOCKET WinSockSocket(int af, int type, int protocol)
{
	// Parenthesised: the POSIX call, not the macro of the same name.
	int fd = (socket)(af, type | SOCK_CLOEXEC, protocol);
	if (fd >= 0)
		fd = LiftDescriptor(fd);
	// This covers both a failed socket call and a failed LiftDescriptor, each of which leaves
	// errno set.
	if (fd < 0)
	{
		FailErrno();
		return INVALID_SOCKET;
	}
	return static_cast<SOCKET>(fd);
}

int bind(SOCKET s, const struct sockaddr *name, int namelen)
{
	int fd = Descriptor(s);
	if (fd < 0)
		return Fail(WSAENOTSOCK);
	if (name == NULL || namelen < 0)
		return Fail(WSAEFAULT);
	if (IsStreamSocket(fd))
	{
		int nReuse = 1;
		// Best effort, so the result is ignored; a refused port still shows up as the bind error
		// below.
		setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &nReuse, static_cast<socklen_t>(sizeof(nReuse)));
	}
	if (::bind(fd, name, static_cast<socklen_t>(namelen)) != 0)
		return FailErrno();
	return 0;
}

int listen(SOCKET s, int backlog)
{
	int fd = Descriptor(s);
	if (fd < 0)
		return Fail(WSAENOTSOCK);
	if (::listen(fd, backlog) != 0)
		return FailErrno();
	return 0;
}

SOCKET accept(SOCKET s, struct sockaddr *addr, int *addrlen)
{
	int fd = Descriptor(s);
	if (fd < 0)
	{
		Fail(WSAENOTSOCK);
		return INVALID_SOCKET;
	}
	// addrlen matters only when addr is given, and then it must be present and non-negative.
	if (addr != NULL && (addrlen == NULL || *addrlen < 0))
	{
		Fail(WSAEFAULT);
		return INVALID_SOCKET;
	}
	socklen_t nLength = addr != NULL ? static_cast<socklen_t>(*addrlen) : 0;
	// A signal ends the wait with EINTR, WinSock's cancelled blocking call.
	int nNew = accept4(fd, addr, addr != NULL ? &nLength : NULL, SOCK_CLOEXEC);
	if (nNew >= 0)
		nNew = LiftDescriptor(nNew);
	if (nNew < 0)
	{
		FailErrno();
		return INVALID_SOCKET;
	}
	// This is the address length the kernel reported. It may exceed the buffer the caller passed,
	// as with POSIX accept.
	if (addr != NULL)
		*addrlen = static_cast<int>(nLength);
	return static_cast<SOCKET>(nNew);
}

int connect(SOCKET s, const struct sockaddr *name, int namelen)
{
	int fd = Descriptor(s);
	if (fd < 0)
		return Fail(WSAENOTSOCK);
	if (name == NULL || namelen < 0)
		return Fail(WSAEFAULT);
	if (::connect(fd, name, static_cast<socklen_t>(namelen)) == 0)
		return 0;
	if (errno != EINTR)
		return FailErrno();
	// Interrupted by a signal: the connection attempt goes on in the kernel;
	// wait for its outcome as a blocking WinSock connect would.
	struct pollfd pfd = {fd, POLLOUT, 0};
	// POLLOUT signals that the pending connect has finished, whether it succeeded or failed.
	if (PollResumed(&pfd, 1, -1) < 0)
		return FailErrno();
	int nError = 0;
	socklen_t nLength = sizeof(nError);
	// SO_ERROR holds the outcome of the finished attempt as an errno value, hence MapErrno below.
	if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &nError, &nLength) != 0)
		return FailErrno();
	if (nError != 0)
		return Fail(MapErrno(nError));
	return 0;
}

int WinSockSend(SOCKET s, const char *buf, int len, int flags)
{
	int fd = Descriptor(s);
	if (fd < 0)
		return Fail(WSAENOTSOCK);
	// A zero length with a null buffer is accepted.
	if (len < 0 || (buf == NULL && len > 0))
		return Fail(WSAEFAULT);
	for (;;)
	{
		ssize_t nSent = ::send(fd, static_cast<const void *>(buf), static_cast<size_t>(len),
							   flags | MSG_NOSIGNAL);
		if (nSent >= 0)
			return static_cast<int>(nSent);
		// Only EINTR, which sends nothing, is retried; a short count is returned as it is.
		if (errno != EINTR)
			return FailErrno();
	}
}

int WinSockRecv(SOCKET s, char *buf, int len, int flags)
{
	int fd = Descriptor(s);
	if (fd < 0)
		return Fail(WSAENOTSOCK);
	if (len < 0 || (buf == NULL && len > 0))
		return Fail(WSAEFAULT);
	for (;;)
	{
		ssize_t nReceived = ::recv(fd, static_cast<void *>(buf), static_cast<size_t>(len), flags);
		// Zero means the peer closed its side and is passed on as 0, not as an error.
		if (nReceived >= 0)
			return static_cast<int>(nReceived);
		if (errno != EINTR)
			return FailErrno();
	}
}

int select(int nfds, fd_set *readfds, fd_set *writefds, fd_set *exceptfds,
		   const struct timeval *timeout)
{
	(void)nfds; // WinSock ignores it
	// Each set is checked before any is copied, so fds, sized for three full sets, cannot
	// overflow.
	if (!ValidSet(readfds) || !ValidSet(writefds) || !ValidSet(exceptfds))
		return Fail(WSAEINVAL);
	fd_set *sets[3] = {readfds, writefds, exceptfds};
	const short events[3] = {POLLIN, POLLOUT, POLLPRI};
	struct pollfd fds[3 * FD_SETSIZE];
	nfds_t nCount = 0;
	for (int k = 0; k < 3; ++k)
		for (UINT i = 0; sets[k] != NULL && i < sets[k]->fd_count; ++i)
		{
			// One bad handle fails the whole call before any wait.
			int fd = Descriptor(sets[k]->fd_array[i]);
			if (fd < 0)
				return Fail(WSAENOTSOCK);
			fds[nCount].fd = fd;
			fds[nCount].events = events[k];
			fds[nCount].revents = 0;
			++nCount;
		}
	if (nCount == 0)
		return Fail(WSAEINVAL);

	int64_t nLimitMs = -1;
	if (timeout != NULL)
	{
		// Example of the rounding: tv_sec 2 and tv_usec 1500 give 2000 + (1500 + 999) / 1000 =
		// 2002 ms.
		if (timeout->tv_sec < 0 || timeout->tv_usec < 0)
			return Fail(WSAEINVAL);
		// Up to about 31 years; rounded up, so that no wait ends early.
		int64_t nSeconds = timeout->tv_sec > 1000000000 ? 1000000000 : timeout->tv_sec;
		nLimitMs = nSeconds * 1000 + (static_cast<int64_t>(timeout->tv_usec) + 999) / 1000;
	}
	if (PollResumed(fds, nCount, nLimitMs) < 0)
		return FailErrno();
	// POLLNVAL marks a descriptor that is not open, reported as WSAENOTSOCK.
	for (nfds_t i = 0; i < nCount; ++i)
		if (fds[i].revents & POLLNVAL)
			return Fail(WSAENOTSOCK);

	// Leave in each set only what is ready, as WinSock does.
	const short ready[3] = {POLLIN | POLLHUP | POLLERR, POLLOUT | POLLHUP | POLLERR, POLLPRI};
	int nReady = 0;
	nfds_t n = 0;
	// n walks fds in the order they were filled: read set, then write set, then exception set.
	// Null sets added no entries and are skipped. POLLHUP and POLLERR count as ready for reading
	// and writing, so the caller's recv or send reports the end. A handle in two sets counts
	// twice.
	for (int k = 0; k < 3; ++k)
	{
		if (sets[k] == NULL)
			continue;
		UINT nKept = 0;
		// Compaction in place keeps the ready handles in their original order.
		for (UINT i = 0; i < sets[k]->fd_count; ++i, ++n)
			if (fds[n].revents & ready[k])
				sets[k]->fd_array[nKept++] = sets[k]->fd_array[i];
		sets[k]->fd_count = nKept;
		nReady += static_cast<int>(nKept);
	}
	return nReady;
}

int closesocket(SOCKET s)
{
	int fd = Descriptor(s);
	struct stat st;
	// Closing only what fstat shows is a socket keeps a handle that names a console or file open.
	if (fd < 0 || fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
		return Fail(WSAENOTSOCK);
	// On Linux the descriptor is released even when close reports EINTR.
	if (close(fd) != 0 && errno != EINTR)
		return FailErrno();
	return 0;
}

int getsockname(SOCKET s, struct sockaddr *name, int *namelen)
{
	int fd = Descriptor(s);
	if (fd < 0)
		return Fail(WSAENOTSOCK);
	if (name == NULL || namelen == NULL || *namelen < 0)
		return Fail(WSAEFAULT);
	// namelen is both an input and an output: the buffer size going in, the address length coming
	// out.
	socklen_t nLength = static_cast<socklen_t>(*namelen);
	if (::getsockname(fd, name, &nLength) != 0)
		return FailErrno();
	*namelen = static_cast<int>(nLength);
	return 0;
}

int getpeername(SOCKET s, struct sockaddr *name, int *namelen)
{
	int fd = Descriptor(s);
	if (fd < 0)
		return Fail(WSAENOTSOCK);
	if (name == NULL || namelen == NULL || *namelen < 0)
		return Fail(WSAEFAULT);
	socklen_t nLength = static_cast<socklen_t>(*namelen);
	if (::getpeername(fd, name, &nLength) != 0)
		return FailErrno();
	*namelen = static_cast<int>(nLength);
	return 0;
}

int setsockopt(SOCKET s, int level, int optname, const char *optval, int optlen)
{
	int fd = Descriptor(s);
	if (fd < 0)
		return Fail(WSAENOTSOCK);
	if (optlen < 0 || (optval == NULL && optlen > 0))
		return Fail(WSAEFAULT);
	if (::setsockopt(fd, level, optname, static_cast<const void *>(optval),
					 static_cast<socklen_t>(optlen)) != 0)
		return FailErrno();
	return 0;
}

int getsockopt(SOCKET s, int level, int optname, char *optval, int *optlen)
{
	int fd = Descriptor(s);
	if (fd < 0)
		return Fail(WSAENOTSOCK);
	if (optval == NULL || optlen == NULL || *optlen < 0)
		return Fail(WSAEFAULT);
	socklen_t nLength = static_cast<socklen_t>(*optlen);
	if (::getsockopt(fd, level, optname, static_cast<void *>(optval), &nLength) != 0)
		return FailErrno();
	*optlen = static_cast<int>(nLength);
	return 0;
}

int ioctlsocket(SOCKET s, long cmd, unsigned long *argp)
{
	int fd = Descriptor(s);
	if (fd < 0)
		return Fail(WSAENOTSOCK);
	// Both commands need argp: FIONBIO reads it, FIONREAD writes it.
	if (argp == NULL)
		return Fail(WSAEFAULT);
	if (cmd == static_cast<long>(FIONBIO))
	{
		// Any non-zero value turns non-blocking mode on.
		int nOn = *argp != 0 ? 1 : 0;
		if (ioctl(fd, FIONBIO, &nOn) != 0)
			return FailErrno();
		return 0;
	}
	if (cmd == static_cast<long>(FIONREAD))
	{
		// The kernel reports the waiting byte count as an int; it is widened into the caller's
		// unsigned long.
		int nWaiting = 0;
		if (ioctl(fd, FIONREAD, &nWaiting) != 0)
			return FailErrno();
		*argp = static_cast<unsigned long>(nWaiting);
		return 0;
	}
	return Fail(WSAEINVAL);
}
