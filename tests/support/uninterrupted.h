/*
 * uninterrupted.h - blocking calls that a signal does not cut short, for the
 * tests' helpers and peers and for the fuzz harnesses.
 *
 * A signal whose handler was installed without SA_RESTART (libFuzzer's
 * per-input timer, a test's own signals) ends a blocking call with EINTR;
 * poll, nanosleep and socket calls with a time limit see it even with
 * SA_RESTART, and after a stop and a continue. None of that is a failure of
 * the peer, so every call here goes on: a plain call is made again, a wait
 * goes on for the time that is left, and an interrupted connect, which goes
 * on in the kernel (a second connect would fail with EALREADY), is waited
 * for until the socket is writable and then judged by SO_ERROR.
 *
 * Every call has its POSIX parameters and results, errno included.
 */
#ifndef TESTS_SUPPORT_UNINTERRUPTED_H
#define TESTS_SUPPORT_UNINTERRUPTED_H

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>

namespace uninterrupted
{
/* Makes the call again while it ends with -1 and EINTR. */
template <typename Call> auto Retried(Call fnCall) -> decltype(fnCall())
{
	for (;;)
	{
		auto result = fnCall();
		if (result != -1 || errno != EINTR)
			return result;
	}
}

/* The socket calls are named with their POSIX parameter types (void *,
 * socklen_t), so they stay the POSIX ones where the WinSock stand-in has
 * overloads of the same names. */
inline ssize_t Recv(int s, void *ptrData, std::size_t n, int iFlags)
{
	return Retried([&] { return ::recv(s, ptrData, n, iFlags); });
}

inline ssize_t Send(int s, const void *ptrData, std::size_t n, int iFlags)
{
	return Retried([&] { return ::send(s, ptrData, n, iFlags); });
}

inline ssize_t Read(int fd, void *ptrData, std::size_t n)
{
	return Retried([&] { return ::read(fd, ptrData, n); });
}

inline int Accept(int s, sockaddr *ptrAddress, socklen_t *ptrLength, int iFlags = 0)
{
	return Retried([&] { return ::accept4(s, ptrAddress, ptrLength, iFlags); });
}

inline pid_t WaitPid(pid_t pid, int *ptrStatus, int iOptions)
{
	return Retried([&] { return ::waitpid(pid, ptrStatus, iOptions); });
}

/* poll with a limit in milliseconds (negative: none) that a signal does not
 * shorten. */
inline int Poll(pollfd *ptrFds, nfds_t n, int iLimitMs)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iLimitMs < 0 ? 0 : iLimitMs);
	for (;;)
	{
		int iReady = ::poll(ptrFds, n, iLimitMs);
		if (iReady >= 0 || errno != EINTR)
			return iReady;
		if (iLimitMs > 0)
		{
			auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
			iLimitMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
		}
	}
}

/* Sleeps the whole time, whatever signals arrive. */
inline void Sleep(std::chrono::milliseconds duration)
{
	const long long llMs = duration.count();
	timespec tsLeft = {static_cast<time_t>(llMs / 1000), static_cast<long>(llMs % 1000) * 1000000L};
	while (nanosleep(&tsLeft, &tsLeft) != 0 && errno == EINTR)
	{
	}
}

/* The socket's send time limit (SO_SNDTIMEO), which also bounds a blocking
 * connect, in milliseconds; -1 when it has none. */
inline int SendTimeLimitMs(int s)
{
	timeval tv = {0, 0};
	socklen_t length = sizeof(tv);
	if (getsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, &length) != 0 || (tv.tv_sec == 0 && tv.tv_usec == 0))
		return -1;
	return static_cast<int>(tv.tv_sec * 1000 + (tv.tv_usec + 999) / 1000);
}

/* connect on a blocking socket. After EINTR the attempt goes on: its end is
 * waited for (within the socket's own send time limit, if it has one; past
 * it errno is EINPROGRESS, as a blocking connect reports it) and its outcome
 * read from SO_ERROR. */
inline int Connect(int s, const sockaddr *ptrAddress, socklen_t length)
{
	if (::connect(s, ptrAddress, length) == 0)
		return 0;
	if (errno != EINTR)
		return -1;
	pollfd theSocket = {s, POLLOUT, 0};
	int iReady = Poll(&theSocket, 1, SendTimeLimitMs(s));
	if (iReady < 0)
		return -1;
	if (iReady == 0)
	{
		errno = EINPROGRESS;
		return -1;
	}
	int iError = 0;
	socklen_t errorLength = sizeof(iError);
	if (getsockopt(s, SOL_SOCKET, SO_ERROR, &iError, &errorLength) != 0)
		return -1;
	if (iError != 0)
	{
		errno = iError;
		return -1;
	}
	return 0;
}
} // namespace uninterrupted

#endif
