// WinSock stand-in: the semantics the host code relies on, on real loopback
// sockets.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <winsock.h>

#include <platform/windows/loopback.h>

#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace loopback;

namespace
{
// Closes the socket at scope end. It skips INVALID_SOCKET and 0, so a socket that failed or was
// never made is not closed.
struct Closer
{
	SOCKET s;
	~Closer()
	{
		if (s != INVALID_SOCKET && s != 0)
			closesocket(s);
	}
};
} // namespace

TEST(WinSockStartup, AfxSocketInitStartsVersion11)
{
	WSADATA wsaData;
	EXPECT_TRUE(AfxSocketInit(&wsaData));
	// MAKEWORD(1, 1) puts major version 1 in the low byte and minor version 1 in the high byte.
	EXPECT_EQ(wsaData.wVersion, MAKEWORD(1, 1));
	// The call also succeeds when no WSADATA is passed in.
	EXPECT_TRUE(AfxSocketInit());
	EXPECT_EQ(WSACleanup(), 0);
}

TEST(WinSockErrors, ConnectWhereNothingListensIsRefused)
{
	ReservedPort port;
	ASSERT_NE(port.wPort, 0);
	SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
	Closer c{s};
	ASSERT_NE(s, INVALID_SOCKET);
	sockaddr_in sa = Address(port.wPort);
	EXPECT_EQ(connect(s, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)), SOCKET_ERROR);
	EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
	// This pins the constant to the WinSock number, so code that compares raw error numbers still
	// matches.
	EXPECT_EQ(WSAECONNREFUSED, 10061);
}

// The error is taken at the failure: what the caller does before reading it
// (an allocation, a failing file call) does not change it.
TEST(WinSockErrors, ErrorIsTakenAtTheFailure)
{
	ReservedPort port;
	SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
	Closer c{s};
	sockaddr_in sa = Address(port.wPort);
	ASSERT_EQ(connect(s, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)), SOCKET_ERROR);
	// open sets errno to a different error here. The WinSock error must not follow errno when it
	// is read afterwards.
	EXPECT_EQ(open("/nonexistent/file", O_RDONLY), -1);
	std::unique_ptr<std::vector<char>> ptrBlock(new std::vector<char>(1 << 20));
	EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
}

TEST(WinSockErrors, UnknownSocketTypeIsNotSupported)
{
	// 9999 is no socket type, so the call must fail with the not-supported error.
	EXPECT_EQ(socket(AF_INET, 9999, 0), INVALID_SOCKET);
	EXPECT_EQ(WSAGetLastError(), WSAESOCKTNOSUPPORT);
	EXPECT_EQ(WSAESOCKTNOSUPPORT, 10044);
}

TEST(WinSockErrors, LastErrorIsPerThreadAndKeptBySuccessfulCalls)
{
	// Starting from 0 makes the later checks meaningful. The failing close sets the error, the
	// successful socket call must leave it alone, and a fresh thread must still see 0.
	WSASetLastError(0);
	EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
	EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
	SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
	Closer c{s};
	ASSERT_NE(s, INVALID_SOCKET);
	EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
	int nOther = -1;
	std::thread([&] { nOther = WSAGetLastError(); }).join();
	EXPECT_EQ(nOther, 0);
}

TEST(WinSockErrors, BadAddressTextIsUnreachable)
{
	SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
	Closer c{s};
	sockaddr_in sa = Address(4000);
	// The text is not a dotted address, so inet_addr gives INADDR_NONE, and a connect to it is
	// reported as unreachable.
	sa.sin_addr.s_addr = inet_addr("not.an.address");
	EXPECT_EQ(sa.sin_addr.s_addr, INADDR_NONE);
	EXPECT_EQ(connect(s, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)), SOCKET_ERROR);
	EXPECT_EQ(WSAGetLastError(), WSAENETUNREACH);
}

TEST(WinSockBind, SecondLiveListenerIsRefused)
{
	Listener first;
	ASSERT_NE(first.wPort, 0);
	SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
	Closer c{s};
	sockaddr_in sa = Address(first.wPort);
	EXPECT_EQ(bind(s, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)), SOCKET_ERROR);
	EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
	// A bind to the wildcard address on the same port must also be refused while the first
	// listener is live.
	sa = Address(first.wPort, INADDR_ANY);
	EXPECT_EQ(bind(s, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)), SOCKET_ERROR);
	EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
}

// The listener's side closes first, so the port's old connection sits in
// TIME_WAIT when the next listener binds it.
TEST(WinSockBind, PortIsBoundAgainRightAfterAConnection)
{
	unsigned short wPort;
	{
		Listener listener;
		ASSERT_NE(listener.wPort, 0);
		wPort = listener.wPort;
		SOCKET client = Connect(wPort);
		Closer cc{client};
		ASSERT_NE(client, INVALID_SOCKET);
		SOCKET served = listener.Accept();
		ASSERT_NE(served, INVALID_SOCKET);
		ASSERT_TRUE(SendAll(served, "x", 1));
		EXPECT_EQ(closesocket(served), 0);
		// Getting exactly one byte shows that the served side's data and its close both reached
		// the client before the scope closes everything.
		EXPECT_EQ(ReceiveToEnd(client).size(), 1u);
	}
	SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
	Closer c{s};
	sockaddr_in sa = Address(wPort);
	EXPECT_EQ(bind(s, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)), 0) << WSAGetLastError();
	EXPECT_EQ(listen(s, 5), 0);
}

TEST(WinSockHandles, NeverZeroOneOrTwo)
{
	Listener listener;
	ASSERT_NE(listener.wPort, 0);
	int nSavedIn = dup(0);
	int nSavedOut = dup(1);
	ASSERT_GE(nSavedIn, 0);
	ASSERT_GE(nSavedOut, 0);
	// With 0 and 1 closed, they are the lowest free descriptors, so any new descriptor would take
	// them unless the socket calls avoid them.
	close(0);
	close(1);
	SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
	sockaddr_in sa = Address(listener.wPort);
	int nConnect = connect(s, reinterpret_cast<sockaddr *>(&sa), sizeof(sa));
	SOCKET served = listener.Accept();
	// This is checked before 0 and 1 are restored. It shows that the socket and accepted handles
	// did not take them, even behind the returned value.
	bool bZeroFree = fcntl(0, F_GETFD) < 0 && fcntl(1, F_GETFD) < 0;
	dup2(nSavedIn, 0);
	dup2(nSavedOut, 1);
	close(nSavedIn);
	close(nSavedOut);
	// The checks wait until the standard descriptors are back, so GoogleTest's failure output has
	// somewhere to go.
	Closer c1{s}, c2{served};
	EXPECT_GE(s, 3u);
	EXPECT_NE(s, INVALID_SOCKET);
	EXPECT_EQ(nConnect, 0);
	EXPECT_GE(served, 3u);
	EXPECT_NE(served, INVALID_SOCKET);
	EXPECT_TRUE(bZeroFree);
}

TEST(WinSockHandles, CloseSocketClosesOnlySockets)
{
	int fds[2];
	ASSERT_EQ(pipe(fds), 0);
	for (SOCKET h : {SOCKET(0), SOCKET(1), SOCKET(2), static_cast<SOCKET>(fds[0]), INVALID_SOCKET})
	{
		EXPECT_EQ(closesocket(h), SOCKET_ERROR) << h;
		EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK) << h;
	}
	EXPECT_GE(fcntl(fds[0], F_GETFD), 0);
	close(fds[0]);
	close(fds[1]);
}

TEST(WinSockSelect, IgnoresFirstArgumentAndKeepsOnlyReadyHandles)
{
	Listener listener;
	SOCKET a = Connect(listener.wPort);
	SOCKET aServed = listener.Accept();
	SOCKET b = Connect(listener.wPort);
	SOCKET bServed = listener.Accept();
	Closer c1{a}, c2{aServed}, c3{b}, c4{bServed};
	ASSERT_NE(bServed, INVALID_SOCKET);
	ASSERT_TRUE(SendAll(bServed, "data", 4));

	fd_set readSet;
	FD_ZERO(&readSet);
	FD_SET(a, &readSet);
	FD_SET(b, &readSet);
	FD_SET(b, &readSet);
	// Adding b twice counts it once.
	EXPECT_EQ(readSet.fd_count, 2u);
	timeval tv = {5, 0};
	// Only b has data waiting, so one handle is ready, and the set is cut down to b.
	EXPECT_EQ(select(0, &readSet, NULL, NULL, &tv), 1);
	EXPECT_EQ(readSet.fd_count, 1u);
	EXPECT_FALSE(FD_ISSET(a, &readSet));
	EXPECT_TRUE(FD_ISSET(b, &readSet));

	// These sets are built directly as WinSock-style count and array. The first argument, 12345,
	// is ignored. The write set keeps a because it can send, while the read set is emptied because
	// a has no data.
	fd_set writeSet = {1, {a}};
	fd_set silent = {1, {a}};
	EXPECT_EQ(select(12345, &silent, &writeSet, NULL, &tv), 1);
	EXPECT_EQ(writeSet.fd_count, 1u);
	EXPECT_EQ(silent.fd_count, 0u);
}

TEST(WinSockSelect, TimeOutEmptiesTheSets)
{
	Listener listener;
	SOCKET a = Connect(listener.wPort);
	SOCKET aServed = listener.Accept();
	Closer c1{a}, c2{aServed};
	fd_set readSet = {1, {a}};
	// 20000 microseconds is a 20 ms wait, after which the set must come back empty with result 0.
	timeval tv = {0, 20000};
	EXPECT_EQ(select(0, &readSet, NULL, NULL, &tv), 0);
	EXPECT_EQ(readSet.fd_count, 0u);
}

TEST(WinSockSelect, RefusesEmptySetsAndInvalidHandles)
{
	timeval tv = {0, 0};
	fd_set empty;
	FD_ZERO(&empty);
	// A call with no handles at all is an invalid argument, not a zero-handle wait.
	EXPECT_EQ(select(0, &empty, NULL, NULL, &tv), SOCKET_ERROR);
	EXPECT_EQ(WSAGetLastError(), WSAEINVAL);

	SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
	ASSERT_EQ(closesocket(s), 0);
	// An invalid handle, descriptor 0, and a socket already closed are each rejected as not a
	// socket.
	for (SOCKET h : {INVALID_SOCKET, SOCKET(0), s})
	{
		fd_set set = {1, {h}};
		EXPECT_EQ(select(0, &set, NULL, NULL, &tv), SOCKET_ERROR) << h;
		EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK) << h;
	}
}

// A POSIX fd_set holds only descriptors below FD_SETSIZE, which is 1024 with glibc, so this test
// checks that select works with a handle far above that.
TEST(WinSockSelect, WorksAboveDescriptor1023)
{
	const int nHigh = 1500;
	rlimit rl;
	ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &rl), 0);
	if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max <= static_cast<rlim_t>(nHigh))
		GTEST_SKIP() << "descriptor limit too low";
	if (rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur <= static_cast<rlim_t>(nHigh))
	{
		// The soft limit must exceed 1500 for the duplicate at 1500 to be given out. The hard
		// limit was checked above so that this raise can succeed.
		rl.rlim_cur = nHigh + 1;
		ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &rl), 0);
	}
	Listener listener;
	SOCKET a = Connect(listener.wPort);
	SOCKET aServed = listener.Accept();
	Closer c1{a}, c2{aServed};
	// Duplicates a's socket to the lowest free descriptor that is at least 1500. The duplicate
	// reads from the same connection as a.
	int nDup = fcntl(static_cast<int>(a), F_DUPFD_CLOEXEC, nHigh);
	ASSERT_GE(nDup, nHigh);
	SOCKET high = static_cast<SOCKET>(nDup);
	Closer c3{high};
	ASSERT_TRUE(SendAll(aServed, "z", 1));
	fd_set readSet = {1, {high}};
	timeval tv = {5, 0};
	EXPECT_EQ(select(0, &readSet, NULL, NULL, &tv), 1);
	char ch = 0;
	EXPECT_EQ(recv(high, &ch, 1, 0), 1);
	EXPECT_EQ(ch, 'z');
}

// Signals keep interrupting the wait; it still ends by its own time limit
// instead of failing or starting over.
TEST(WinSockSelect, WaitInterruptedBySignalsGoesOnForTheTimeLeft)
{
	Listener listener;
	SOCKET a = Connect(listener.wPort);
	SOCKET aServed = listener.Accept();
	Closer c1{a}, c2{aServed};
	// These starting values are ones no outcome produces, so a call that never returned would be
	// visible.
	int nResult = -2;
	UINT nLeft = 99;
	SignalPelter pelter;
	pelter.Run([&] {
		fd_set readSet = {1, {a}};
		timeval tv = {0, 300000};
		nResult = select(0, &readSet, NULL, NULL, &tv);
		nLeft = readSet.fd_count;
	});
	EXPECT_GT(pelter.nSignals, 1);
	// Result 0 with an emptied set shows that the wait ended by its timeout of 0.3 s, even under
	// several signals.
	EXPECT_EQ(nResult, 0);
	EXPECT_EQ(nLeft, 0u);
}

TEST(WinSockAccept, InterruptedBySignalFailsWithWSAEINTR)
{
	Listener listener;
	// Starting at 0 means an accept that never ran or never returned fails the INVALID_SOCKET
	// check.
	SOCKET s = 0;
	int nError = 0;
	SignalPelter pelter;
	pelter.Run([&] {
		s = accept(listener.hSocket, NULL, NULL);
		nError = WSAGetLastError();
	});
	EXPECT_EQ(s, INVALID_SOCKET);
	EXPECT_EQ(nError, WSAEINTR);
	EXPECT_EQ(WSAEINTR, 10004);
}

TEST(WinSockSendReceive, SendToAPeerThatHasGoneFailsWithoutSIGPIPE)
{
	// The default action of SIGPIPE would end this process.
	ASSERT_EQ(signal(SIGPIPE, SIG_DFL), SIG_DFL);
	Listener listener;
	SOCKET a = Connect(listener.wPort);
	SOCKET aServed = listener.Accept();
	Closer c1{a};
	ASSERT_EQ(closesocket(aServed), 0);
	// The first sends can still land in buffers before the peer's reset arrives. So the loop
	// retries every millisecond, up to 1000 times, until a send fails.
	std::vector<unsigned char> data = Pattern(4096);
	int nResult = 0;
	for (int i = 0; i < 1000 && nResult != SOCKET_ERROR; ++i)
	{
		nResult = send(a, reinterpret_cast<const char *>(data.data()), 4096, 0);
		if (nResult != SOCKET_ERROR)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	EXPECT_EQ(nResult, SOCKET_ERROR);
	// Reaching this check at all shows that the process was not ended by SIGPIPE.
	EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST(WinSockSendReceive, ReceiveAfterPeerClosedReturnsZero)
{
	Listener listener;
	SOCKET a = Connect(listener.wPort);
	SOCKET aServed = listener.Accept();
	Closer c1{a};
	ASSERT_TRUE(SendAll(aServed, "ab", 2));
	ASSERT_EQ(closesocket(aServed), 0);
	char buf[8];
	EXPECT_EQ(recv(a, buf, sizeof(buf), 0), 2);
	// After the two bytes, 0 marks the orderly close and is not reported as an error.
	EXPECT_EQ(recv(a, buf, sizeof(buf), 0), 0);
}

TEST(WinSockSendReceive, NegativeLengthsAreRefused)
{
	Listener listener;
	SOCKET a = Connect(listener.wPort);
	SOCKET aServed = listener.Accept();
	Closer c1{a}, c2{aServed};
	char buf[4];
	// A negative length is refused with WSAEFAULT both for send and for recv.
	EXPECT_EQ(send(a, buf, -1, 0), SOCKET_ERROR);
	EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
	EXPECT_EQ(recv(a, buf, -1, 0), SOCKET_ERROR);
	EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

// A connection that a non-blocking socket cannot make at once is WinSock's
// would-block; WSAEINPROGRESS means a blocking call is under way instead.
TEST(WinSockIoctl, NonBlockingConnectWouldBlock)
{
	// A listener that never accepts, its queue filled: the next handshake
	// cannot complete at once.
	SOCKET ls = socket(AF_INET, SOCK_STREAM, 0);
	Closer cl{ls};
	sockaddr_in sa = Address(0);
	ASSERT_EQ(bind(ls, reinterpret_cast<sockaddr *>(&sa), sizeof(sa)), 0);
	// Port 0 lets the system pick the port, which PortOf then reads. A backlog of 0 makes the
	// queue fill after few connections.
	ASSERT_EQ(listen(ls, 0), 0);
	sa = Address(PortOf(ls));
	std::vector<std::unique_ptr<Closer>> queued;
	int nResult = 0;
	int nError = 0;
	// Each attempt is a new non-blocking socket, kept open in queued so it stays in the listener's
	// queue. The loop stops at the first connect that does not complete at once.
	for (int i = 0; i < 8 && nResult == 0; ++i)
	{
		SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
		queued.emplace_back(new Closer{s});
		unsigned long ulOn = 1;
		ASSERT_EQ(ioctlsocket(s, FIONBIO, &ulOn), 0);
		nResult = connect(s, reinterpret_cast<sockaddr *>(&sa), sizeof(sa));
		nError = WSAGetLastError();
	}
	ASSERT_EQ(nResult, SOCKET_ERROR);
	EXPECT_EQ(nError, WSAEWOULDBLOCK);
}

TEST(WinSockIoctl, NonBlockingModeAndBytesWaiting)
{
	Listener listener;
	SOCKET a = Connect(listener.wPort);
	SOCKET aServed = listener.Accept();
	Closer c1{a}, c2{aServed};
	unsigned long ulOn = 1;
	ASSERT_EQ(ioctlsocket(a, FIONBIO, &ulOn), 0);
	char buf[8];
	// No data has been sent yet, so a non-blocking recv must report would-block.
	EXPECT_EQ(recv(a, buf, sizeof(buf), 0), SOCKET_ERROR);
	EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
	ASSERT_TRUE(SendAll(aServed, "abc", 3));
	fd_set readSet = {1, {a}};
	timeval tv = {5, 0};
	// Waiting for readability first ensures that all three bytes have arrived before FIONREAD
	// counts them.
	ASSERT_EQ(select(0, &readSet, NULL, NULL, &tv), 1);
	unsigned long ulWaiting = 0;
	EXPECT_EQ(ioctlsocket(a, FIONREAD, &ulWaiting), 0);
	EXPECT_EQ(ulWaiting, 3u);
	// An unknown ioctl command is refused as an invalid argument.
	EXPECT_EQ(ioctlsocket(a, 0x12345, &ulWaiting), SOCKET_ERROR);
	EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}
