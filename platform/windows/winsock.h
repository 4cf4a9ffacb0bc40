/*
 * winsock.h - stand-in for the WinSock 1.1 calls the host code uses, over
 * POSIX sockets on Linux.
 *
 * Address records (sockaddr_in, in_addr), htons, htonl, ntohs, ntohl,
 * inet_addr and the option names come from the POSIX headers: they mean the
 * same on both systems. The socket calls are the stand-in's own, with the
 * WinSock signatures (a SOCKET handle, int lengths) and these WinSock
 * semantics that the host code relies on:
 *
 * - SOCKET is an unsigned 32-bit handle, INVALID_SOCKET is ~0 and a failing
 *   call returns SOCKET_ERROR (-1); WSAGetLastError() then gives WinSock's
 *   error number (WSAECONNREFUSED 10061, ...), mapped from errno at the
 *   moment of the failure and kept per thread; calls that succeed leave it
 *   alone.
 * - A handle is never 0, 1 or 2: the host code takes 0 for "no socket", so a
 *   new descriptor that lands there is moved higher. A handle below 3 or above
 *   INT_MAX is not a socket (WSAENOTSOCK), and closesocket closes sockets
 *   only, never a console or file descriptor.
 * - fd_set is WinSock's: a count and an array of up to FD_SETSIZE (64)
 *   handles, filled with FD_ZERO / FD_SET or as {1, {s}}. select ignores its
 *   first argument, waits with poll (so handles above 1023 work), leaves in
 *   each set only the handles that are ready and returns their number, 0 when
 *   the time ran out. A wait interrupted by a signal goes on for the time
 *   that is left, as WinSock never sees signals. All sets empty: WSAEINVAL
 *   (a call with three null sets reaches POSIX select, which only sleeps).
 * - send never raises SIGPIPE: a send to a peer that has gone fails with
 *   WSAECONNRESET. send and recv are not interrupted by signals.
 * - accept interrupted by a signal fails with WSAEINTR (10004), WinSock's
 *   "blocking call cancelled".
 * - bind of a stream socket sets SO_REUSEADDR first: as on Windows, a port
 *   whose old connections sit in TIME_WAIT can be bound again at once (a host
 *   server binds one listener per transfer); a second live listener on the
 *   same port is still refused with WSAEADDRINUSE.
 * - ioctlsocket knows FIONBIO and FIONREAD; other commands: WSAEINVAL.
 * - Descriptors are close-on-exec.
 * - WSAStartup only fills its record: the stand-in needs no start-up, so
 *   calls made before it work as well.
 *
 * The POSIX socket and select declarations stay visible. Because POSIX
 * socket() has WinSock's exact parameter list, socket(...) is a
 * function-like macro for the stand-in's call; fd_set names the stand-in's
 * set type; the other calls are overloads chosen by their SOCKET and int
 * arguments (send and recv take any integer length, as a sizeof).
 */
#ifndef PLATFORM_WINDOWS_WINSOCK_H
#define PLATFORM_WINDOWS_WINSOCK_H

#include "windows.h"

#include <limits.h>

#include <type_traits>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>

typedef unsigned int SOCKET;

#define INVALID_SOCKET (static_cast<SOCKET>(~0U))
#define SOCKET_ERROR (-1)

typedef struct sockaddr SOCKADDR;
typedef struct sockaddr *PSOCKADDR;
typedef struct sockaddr *LPSOCKADDR;
typedef struct sockaddr_in SOCKADDR_IN;
typedef struct sockaddr_in *PSOCKADDR_IN;
typedef struct sockaddr_in *LPSOCKADDR_IN;
typedef struct in_addr IN_ADDR;

/* WinSock error numbers. */
#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEPFNOSUPPORT 10046
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETOOMANYREFS 10059
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAELOOP 10062
#define WSAENAMETOOLONG 10063
#define WSAEHOSTDOWN 10064
#define WSAEHOSTUNREACH 10065
#define WSANOTINITIALISED 10093

/* WinSock's descriptor set, in place of the POSIX bit mask. */
#undef FD_SETSIZE
#define FD_SETSIZE 64

typedef struct WinSockFdSet
{
	UINT fd_count;
	SOCKET fd_array[FD_SETSIZE];
} WinSockFdSet;
#define fd_set WinSockFdSet

int WSAFDIsSet(SOCKET s, fd_set *set);

inline void WinSockFdSetAdd(SOCKET s, fd_set *set)
{
	for (UINT i = 0; i < set->fd_count; ++i)
		if (set->fd_array[i] == s)
			return;
	if (set->fd_count < FD_SETSIZE)
		set->fd_array[set->fd_count++] = s;
}

inline void WinSockFdSetRemove(SOCKET s, fd_set *set)
{
	for (UINT i = 0; i < set->fd_count; ++i)
		if (set->fd_array[i] == s)
		{
			set->fd_array[i] = set->fd_array[--set->fd_count];
			return;
		}
}

#undef FD_ZERO
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#define FD_ZERO(set) ((set)->fd_count = 0)
#define FD_SET(s, set) WinSockFdSetAdd(static_cast<SOCKET>(s), (set))
#define FD_CLR(s, set) WinSockFdSetRemove(static_cast<SOCKET>(s), (set))
#define FD_ISSET(s, set) WSAFDIsSet(static_cast<SOCKET>(s), (set))

/* Start-up record of WSAStartup. */
#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
typedef struct WSAData
{
	WORD wVersion;
	WORD wHighVersion;
	char szDescription[WSADESCRIPTION_LEN + 1];
	char szSystemStatus[WSASYS_STATUS_LEN + 1];
	unsigned short iMaxSockets;
	unsigned short iMaxUdpDg;
	char *lpVendorInfo;
} WSADATA, *LPWSADATA;

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int iError);

SOCKET WinSockSocket(int af, int type, int protocol);
#define socket(af, type, protocol) WinSockSocket((af), (type), (protocol))

int bind(SOCKET s, const struct sockaddr *name, int namelen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, struct sockaddr *addr, int *addrlen);
int connect(SOCKET s, const struct sockaddr *name, int namelen);
int WinSockSend(SOCKET s, const char *buf, int len, int flags);
int WinSockRecv(SOCKET s, char *buf, int len, int flags);

/* A length that does not fit WinSock's int becomes -1 (WSAEFAULT). */
template <class TLength>
inline int WinSockLength(TLength len)
{
	if (len < 0 || static_cast<unsigned long long>(len) > static_cast<unsigned long long>(INT_MAX))
		return -1;
	return static_cast<int>(len);
}

/* Templates on the length, so that a sizeof or size_t length picks these
   rather than the POSIX calls. */
template <class TLength, typename std::enable_if<std::is_integral<TLength>::value, int>::type = 0>
inline int send(SOCKET s, const char *buf, TLength len, int flags)
{
	return WinSockSend(s, buf, WinSockLength(len), flags);
}

template <class TLength, typename std::enable_if<std::is_integral<TLength>::value, int>::type = 0>
inline int recv(SOCKET s, char *buf, TLength len, int flags)
{
	return WinSockRecv(s, buf, WinSockLength(len), flags);
}
int select(int nfds, fd_set *readfds, fd_set *writefds, fd_set *exceptfds,
		   const struct timeval *timeout);
int closesocket(SOCKET s);
int getsockname(SOCKET s, struct sockaddr *name, int *namelen);
int getpeername(SOCKET s, struct sockaddr *name, int *namelen);
int setsockopt(SOCKET s, int level, int optname, const char *optval, int optlen);
int getsockopt(SOCKET s, int level, int optname, char *optval, int *optlen);
/* FIONBIO (non-blocking mode on or off) and FIONREAD (bytes waiting). */
int ioctlsocket(SOCKET s, long cmd, unsigned long *argp);

#endif
