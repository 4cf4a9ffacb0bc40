// Blocking sockets and their exception, on real loopback sockets.
#include <gtest/gtest.h>

#include <include/host/blocksock.h>

#include <platform/windows/loopback.h>

#include <linux/sockios.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

using namespace loopback;

namespace
{
struct Caught
{
	bool bThrown = false;
	std::string sOperation;
	int nError = 0;
	std::string sMessage;
	bool bAutoDelete = false;
};

Caught CatchSocketError(const std::function<void()> &body)
{
	Caught c;
	try
	{
		body();
	}
	catch (CBlockingSocketException *e)
	{
		char szMessage[200];
		e->GetErrorMessage(szMessage, sizeof(szMessage));
		c.bThrown = true;
		c.sOperation = static_cast<LPCTSTR>(e->strOperationName);
		c.nError = e->nSocketError;
		c.sMessage = szMessage;
		c.bAutoDelete = e->m_bAutoDelete;
		e->Delete();
	}
	return c;
}

void CloseQuietly(CBlockingSocket &s)
{
	CatchSocketError([&] { s.Close(); });
}

// Waits, within a bound, until the peer has acknowledged all that the socket
// sent while bytes still wait to go out: the peer's window is shut then, and
// no acknowledgement on its way can make room in the send buffer any more.
bool PeerWindowShut(SOCKET s)
{
	for (int nTry = 0; nTry < 10000; ++nTry)
	{
		int nQueued = 0, nUnsent = 0;
		if (ioctl(static_cast<int>(s), SIOCOUTQ, &nQueued) != 0 ||
			ioctl(static_cast<int>(s), SIOCOUTQNSD, &nUnsent) != 0)
			return false;
		if (nUnsent > 0 && nQueued == nUnsent)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return false;
}

// The kernel's scheduling state of a thread of this process ('R', 'S', 'D',
// ...); 0 when it cannot be read.
char ThreadState(long nThreadId)
{
	char szPath[64];
	snprintf(szPath, sizeof(szPath), "/proc/self/task/%ld/stat", nThreadId);
	FILE *pFile = fopen(szPath, "r");
	if (pFile == NULL)
		return 0;
	char szStat[1024];
	size_t nRead = fread(szStat, 1, sizeof(szStat) - 1, pFile);
	fclose(pFile);
	szStat[nRead] = '\0';
	// The name in parentheses may hold any character; the state follows it.
	const char *pEnd = strrchr(szStat, ')');
	return pEnd != NULL && pEnd[1] == ' ' ? pEnd[2] : 0;
}

// Bytes that the sender has handed to the kernel and the receiver has not
// read yet: unacknowledged at one end, queued at the other. -1 on failure.
long BytesInTransit(SOCKET hSender, SOCKET hReceiver)
{
	int nUnacknowledged = 0, nQueued = 0;
	if (ioctl(static_cast<int>(hSender), SIOCOUTQ, &nUnacknowledged) != 0 ||
		ioctl(static_cast<int>(hReceiver), SIOCINQ, &nQueued) != 0)
		return -1;
	return static_cast<long>(nUnacknowledged) + nQueued;
}

// Receives nBytes in pieces of at most nPiece, waiting for each, and then the
// end of the stream; never asks for more than is still due. Returns what went
// wrong, empty when nothing did.
std::string ReceiveInPieces(SOCKET s, unsigned char *p, size_t nBytes, size_t nPiece,
							size_t &nReceived)
{
	nReceived = 0;
	while (nReceived < nBytes)
	{
		int n = recv(s, reinterpret_cast<char *>(p + nReceived),
					 std::min(nPiece, nBytes - nReceived), 0);
		if (n == SOCKET_ERROR && WaitedForReadiness(s, false))
			continue;
		if (n == 0)
			return "the stream ended after " + std::to_string(nReceived) + " of " +
				   std::to_string(nBytes) + " bytes";
		if (n < 0)
			return "receive failed after " + std::to_string(nReceived) + " bytes, error " +
				   std::to_string(WSAGetLastError());
		nReceived += static_cast<size_t>(n);
	}
	for (;;)
	{
		char c;
		int n = recv(s, &c, 1, 0);
		if (n == SOCKET_ERROR && WaitedForReadiness(s, false))
			continue;
		if (n == 0)
			return "";
		if (n > 0)
			return "more than the " + std::to_string(nBytes) + " bytes sent";
		return "no end of the stream, error " + std::to_string(WSAGetLastError());
	}
}

// A listening socket on 127.0.0.1, a client connected to it and the accepted
// end, all through CBlockingSocket. With nBufferBytes, the client's send
// buffer and the accepted end's receive buffer are fixed at that size (set
// before the connection, so the window is scaled to it).
struct ConnectedPair
{
	CBlockingSocket listener, served, client;
	sockaddr_in peer;
	bool bBuffersFixed = true;

	explicit ConnectedPair(int nBufferBytes = 0)
	{
		sockaddr_in sa = Address(0);
		listener.Create(SOCK_STREAM);
		listener.Bind(&sa);
		if (nBufferBytes > 0)
			bBuffersFixed = FixBuffer(listener.hSocket, SO_RCVBUF, nBufferBytes);
		listener.Listen();
		sa = Address(PortOf(listener.hSocket));
		client.Create(SOCK_STREAM);
		if (nBufferBytes > 0)
			bBuffersFixed = FixBuffer(client.hSocket, SO_SNDBUF, nBufferBytes) && bBuffersFixed;
		client.Connect(&sa);
		memset(&peer, 0, sizeof(peer));
		listener.Accept(served, &peer);
	}
	~ConnectedPair()
	{
		CloseQuietly(client);
		CloseQuietly(served);
		CloseQuietly(listener);
	}

	static bool FixBuffer(SOCKET s, int nOption, int nBytes)
	{
		return setsockopt(s, SOL_SOCKET, nOption, reinterpret_cast<const char *>(&nBytes),
						  sizeof(nBytes)) == 0;
	}
};
} // namespace

TEST(BlockingSocketClasses, RunTimeNamesAndBases)
{
	CBlockingSocket s;
	CHttpBlockingSocket http;
	CBlockingSocketException e("Send", 0);
	struct Row
	{
		const CObject *pObject;
		const char *szName;
		const char *szBase;
	} rows[] = {{&s, "CBlockingSocket", "CObject"},
				{&http, "CHttpBlockingSocket", "CBlockingSocket"},
				{&e, "CBlockingSocketException", "CException"}};
	for (const Row &row : rows)
	{
		CRuntimeClass *pClass = row.pObject->GetRuntimeClass();
		EXPECT_STREQ(pClass->m_lpszClassName, row.szName);
		EXPECT_STREQ(pClass->m_pBaseClass->m_lpszClassName, row.szBase);
		EXPECT_FALSE(row.pObject->IsSerializable());
		EXPECT_EQ(pClass->m_pfnCreateObject, nullptr);
	}
	EXPECT_TRUE(http.IsKindOf(RUNTIME_CLASS(CBlockingSocket)));
	EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
	EXPECT_EQ(s.hSocket, 0u);
	EXPECT_EQ(http.hSocket, 0u);
}

TEST(BlockingSocketException, ErrorMessages)
{
	struct Row
	{
		const char *szOperation;
		int nError;
		UINT nMax;
		const char *szExpected;
	} rows[] = {
		{"Send", 10054, 200, "Send error #10054"},
		{"Send", 10054, 5, "Send"},
		{"Send", 10054, 1, ""},
		{"Receive timeout", 0, 200, "Receive timeout error"},
		{"Connect", 10061, 200, "Connect error #10061"},
		{"Accept", -2147483647 - 1, 200, "Accept error #-2147483648"},
		{"Create", 10044, 200, "Create error #10044"},
		{"Bind", 10048, 200, "Bind error #10048"},
		{"Listen", 10022, 200, "Listen error #10022"},
		{"Close", 10038, 200, "Close error #10038"},
		{"Send timeout", 0, 200, "Send timeout error"},
		{"Receive", 10054, 200, "Receive error #10054"},
	};
	for (const Row &row : rows)
	{
		CBlockingSocketException e(row.szOperation, row.nError);
		char szBuffer[256];
		memset(szBuffer, 'Z', sizeof(szBuffer));
		EXPECT_TRUE(e.GetErrorMessage(szBuffer, row.nMax));
		EXPECT_STREQ(szBuffer, row.szExpected) << row.szOperation << " " << row.nMax;
	}
}

TEST(BlockingSocketException, BufferOfSizeZeroGetsNothing)
{
	CBlockingSocketException e("Send", 10054);
	char szBuffer[4] = {'a', 'b', 'c', '\0'};
	char *pInFront = szBuffer + 1;
	EXPECT_TRUE(e.GetErrorMessage(pInFront, 0));
	EXPECT_STREQ(szBuffer, "abc");
	UINT nHelp = 5;
	char szFull[64];
	EXPECT_TRUE(e.GetErrorMessage(szFull, sizeof(szFull), &nHelp));
	EXPECT_STREQ(szFull, "Send error #10054");
}

// The name is the caller's text: one longer than the working buffer is cut
// to the caller's buffer, never written past the end of either.
TEST(BlockingSocketException, LongOperationNameStaysInTheBuffers)
{
	std::string sName(600, 'n');
	CBlockingSocketException e(sName.c_str(), 10054);
	char szBuffer[1024];
	EXPECT_TRUE(e.GetErrorMessage(szBuffer, sizeof(szBuffer)));
	EXPECT_EQ(std::string(szBuffer), sName + " error #10054");
	char szSmall[8];
	EXPECT_TRUE(e.GetErrorMessage(szSmall, sizeof(szSmall)));
	EXPECT_STREQ(szSmall, "nnnnnnn");
}

TEST(BlockingSocketException, TakesTheThreadsLastErrorAndIsReleasedByDelete)
{
	WSASetLastError(WSAECONNRESET);
	CBlockingSocketException *e = new CBlockingSocketException("Receive");
	EXPECT_EQ(e->nSocketError, WSAECONNRESET);
	EXPECT_TRUE(e->strOperationName == "Receive");
	EXPECT_TRUE(e->m_bAutoDelete);
	testing::internal::CaptureStderr();
	EXPECT_EQ(e->ReportError(), IDOK);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "Receive error #10054\n");
	e->Delete(); // a leak would be reported by the address sanitizer
}

TEST(BlockingSocketClose, EmptyObjectDoesNothing)
{
	CBlockingSocket s;
	EXPECT_FALSE(CatchSocketError([&] { s.Close(); }).bThrown);
	EXPECT_FALSE(CatchSocketError([&] { s.Close(); }).bThrown);
	EXPECT_EQ(s.hSocket, 0u);

	s.Create(SOCK_STREAM);
	EXPECT_NE(s.hSocket, 0u);
	EXPECT_FALSE(CatchSocketError([&] { s.Close(); }).bThrown);
	EXPECT_EQ(s.hSocket, 0u);
	EXPECT_FALSE(CatchSocketError([&] { s.Close(); }).bThrown);
}

TEST(BlockingSocketClose, AfterAFailedCreateThrowsClose)
{
	CBlockingSocket s;
	Caught created = CatchSocketError([&] { s.Create(9999); });
	EXPECT_TRUE(created.bThrown);
	EXPECT_EQ(created.sOperation, "Create");
	EXPECT_NE(created.nError, 0);
	EXPECT_TRUE(created.bAutoDelete);
	EXPECT_EQ(s.hSocket, INVALID_SOCKET);

	Caught closed = CatchSocketError([&] { s.Close(); });
	EXPECT_TRUE(closed.bThrown);
	EXPECT_EQ(closed.sOperation, "Close");
	EXPECT_EQ(closed.nError, WSAENOTSOCK);
	EXPECT_EQ(s.hSocket, INVALID_SOCKET);
}

// Every operation on an object that holds no socket fails with its own name;
// none of them reaches a call that could wait.
TEST(BlockingSocketOperations, OnAnEmptyObjectThrowTheirNames)
{
	sockaddr_in sa = Address(1);
	char buf[4] = {};
	CBlockingSocket s;
	CBlockingSocket receiving;
	struct Row
	{
		const char *szOperation;
		std::function<void()> body;
	} rows[] = {
		{"Bind", [&] { s.Bind(&sa); }},
		{"Listen", [&] { s.Listen(); }},
		{"Accept", [&] { s.Accept(receiving, &sa); }},
		{"Connect", [&] { s.Connect(&sa); }},
		{"Send", [&] { s.Send(buf, 4, 2); }},
		{"Receive", [&] { s.Receive(buf, 4, 2); }},
	};
	for (const Row &row : rows)
	{
		Caught c = CatchSocketError(row.body);
		EXPECT_TRUE(c.bThrown) << row.szOperation;
		EXPECT_EQ(c.sOperation, row.szOperation);
		EXPECT_EQ(c.nError, WSAENOTSOCK) << row.szOperation;
	}
	EXPECT_EQ(receiving.hSocket, INVALID_SOCKET);
}

TEST(BlockingSocketConnect, WhereNothingListensThrowsConnect)
{
	ReservedPort port;
	ASSERT_NE(port.wPort, 0);
	CBlockingSocket s;
	s.Create(SOCK_STREAM);
	sockaddr_in sa = Address(port.wPort);
	Caught c = CatchSocketError([&] { s.Connect(&sa); });
	EXPECT_EQ(c.sOperation, "Connect");
	EXPECT_EQ(c.nError, 10061);
	EXPECT_EQ(c.sMessage, "Connect error #10061");
	CloseQuietly(s);
}

TEST(BlockingSocketBind, OnAPortAlreadyHeldThrowsBind)
{
	Listener holder;
	ASSERT_NE(holder.wPort, 0);
	CBlockingSocket s;
	s.Create(SOCK_STREAM);
	sockaddr_in sa = Address(holder.wPort, INADDR_ANY);
	Caught c = CatchSocketError([&] { s.Bind(&sa); });
	EXPECT_EQ(c.sOperation, "Bind");
	EXPECT_EQ(c.nError, WSAEADDRINUSE);
	CloseQuietly(s);
}

TEST(BlockingSocketAccept, FillsThePeerRecord)
{
	ConnectedPair pair;
	EXPECT_NE(pair.served.hSocket, INVALID_SOCKET);
	EXPECT_NE(pair.served.hSocket, 0u);
	EXPECT_EQ(pair.peer.sin_family, AF_INET);
	EXPECT_EQ(pair.peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
	EXPECT_EQ(ntohs(pair.peer.sin_port), PortOf(pair.client.hSocket));
}

TEST(BlockingSocketAccept, InterruptedWaitReturnsFalse)
{
	CBlockingSocket listener, receiving;
	sockaddr_in sa = Address(0);
	listener.Create(SOCK_STREAM);
	listener.Bind(&sa);
	listener.Listen();
	BOOL bAccepted = TRUE;
	Caught c;
	SignalPelter pelter;
	pelter.Run([&] { c = CatchSocketError([&] { bAccepted = listener.Accept(receiving, &sa); }); });
	EXPECT_FALSE(c.bThrown) << c.sMessage;
	EXPECT_FALSE(bAccepted);
	EXPECT_EQ(receiving.hSocket, INVALID_SOCKET);
	CloseQuietly(listener);
}

// The stream is many times what the fixed buffers hold, so SendAll's sends
// are partial and it waits for room between them. The reader holds back
// until the sending thread is seen asleep inside SendAll, which only its wait
// for room does, and then takes small pieces so that the sender keeps waiting.
// The pattern never repeats itself: a piece sent twice or from the wrong place
// shows as wrong bytes, and the end of the stream after SendAll shows a short
// count at once.
TEST(BlockingSocketTransfer, SendAllAndReceiveMoveEveryByte)
{
	const int nBuffer = 128 << 10;
	const int nTotal = 4 << 20;
	ConnectedPair pair(nBuffer);
	ASSERT_TRUE(pair.bBuffersFixed);
	std::vector<unsigned char> data = Pattern(static_cast<size_t>(nTotal));
	std::vector<unsigned char> got(data.size());

	const long nSenderThread = syscall(SYS_gettid);
	std::atomic<bool> bSending{false}, bSent{false};
	bool bSenderWaited = false;
	long nTakenBeforeReading = -1;
	size_t nReceived = 0;
	std::string sReceiveFailure;
	std::thread reader([&] {
		// About ten seconds: far more than filling the buffers takes, and less
		// than the sender's own time-out.
		for (int nTry = 0; nTry < 10000 && !bSenderWaited; ++nTry)
		{
			// A sleep seen between the two flags is one inside SendAll.
			bool bStarted = bSending;
			char cState = ThreadState(nSenderThread);
			if (bSent)
				break;
			bSenderWaited = bStarted && cState == 'S';
			if (!bSenderWaited)
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		nTakenBeforeReading = BytesInTransit(pair.client.hSocket, pair.served.hSocket);
		// The accepted end is non-blocking: each piece is waited for.
		sReceiveFailure = ReceiveInPieces(pair.served.hSocket, got.data(), got.size(), 4096,
										  nReceived);
	});
	int nSent = -1;
	bSending = true;
	Caught c = CatchSocketError([&] {
		nSent = pair.client.SendAll(reinterpret_cast<const char *>(data.data()), nTotal, 10);
		bSent = true;
	});
	bSent = true;
	// Whatever SendAll did, the reader sees the end of the stream at once.
	shutdown(static_cast<int>(pair.client.hSocket), SHUT_WR);
	reader.join();

	EXPECT_FALSE(c.bThrown) << c.sMessage;
	EXPECT_EQ(nSent, nTotal);
	EXPECT_TRUE(bSenderWaited) << "SendAll never waited for room in the send buffer";
	EXPECT_GT(nTakenBeforeReading, 0);
	EXPECT_LT(nTakenBeforeReading, nTotal) << "the sends were not partial";
	EXPECT_EQ(sReceiveFailure, "");
	EXPECT_EQ(nReceived, got.size());
	size_t nFirstWrong = static_cast<size_t>(
		std::mismatch(got.begin(), got.begin() + static_cast<long>(nReceived), data.begin()).first -
		got.begin());
	EXPECT_EQ(nFirstWrong, nReceived) << "wrong byte at " << nFirstWrong << " of " << nTotal;

	ASSERT_TRUE(SendAll(pair.served.hSocket, "hello", 5));
	char buf[16] = {};
	int nBack = 0;
	while (nBack < 5)
	{
		int n = pair.client.Receive(buf + nBack, 5 - nBack, 10);
		ASSERT_GT(n, 0) << "the stream back ended after " << nBack << " bytes";
		nBack += n;
	}
	EXPECT_STREQ(buf, "hello");
}

TEST(BlockingSocketTransfer, SendAllOfNothingReturnsZero)
{
	ConnectedPair pair;
	EXPECT_EQ(pair.client.SendAll("", 0, 2), 0);
}

// A receive of no bytes waits for the socket to read as ready, like any other.
TEST(BlockingSocketTransfer, ReceiveOfNothingWaitsForReadiness)
{
	ConnectedPair pair;
	char buf[1];
	Caught c = CatchSocketError([&] { pair.client.Receive(buf, 0, 0); });
	EXPECT_EQ(c.sOperation, "Receive timeout");
	ASSERT_TRUE(SendAll(pair.served.hSocket, "q", 1));
	int nReceived = -1;
	c = CatchSocketError([&] { nReceived = pair.client.Receive(buf, 0, 2); });
	EXPECT_FALSE(c.bThrown);
	EXPECT_EQ(nReceived, 0);
	EXPECT_EQ(pair.client.Receive(buf, 1, 2), 1);
	EXPECT_EQ(buf[0], 'q');
}

TEST(BlockingSocketTransfer, ReceiveAfterThePeerClosedReturnsZero)
{
	ConnectedPair pair;
	pair.served.Close();
	char buf[8];
	EXPECT_EQ(pair.client.Receive(buf, sizeof(buf), 2), 0);
}

TEST(BlockingSocketTransfer, SilentPeerEndsInReceiveTimeout)
{
	ConnectedPair pair;
	char buf[8];
	WSASetLastError(0);
	Caught c = CatchSocketError([&] { pair.client.Receive(buf, sizeof(buf), 0); });
	EXPECT_EQ(c.sOperation, "Receive timeout");
	EXPECT_EQ(c.nError, 0);
	EXPECT_EQ(c.sMessage, "Receive timeout error");

	// The code is the thread's last WinSock error, whatever it was.
	WSASetLastError(WSAECONNREFUSED);
	c = CatchSocketError([&] { pair.client.Receive(buf, sizeof(buf), 0); });
	EXPECT_EQ(c.sOperation, "Receive timeout");
	EXPECT_EQ(c.nError, WSAECONNREFUSED);
}

// Signals during the wait neither fail it nor let it fall through to a
// receive that would wait for the silent peer without limit.
TEST(BlockingSocketTransfer, InterruptedWaitStillTimesOut)
{
	ConnectedPair pair;
	char buf[8];
	Caught c;
	SignalPelter pelter;
	pelter.Run([&] { c = CatchSocketError([&] { pair.client.Receive(buf, sizeof(buf), 1); }); });
	EXPECT_GT(pelter.nSignals, 1);
	EXPECT_EQ(c.sOperation, "Receive timeout");
}

// The peer never reads: once the buffers are full the send ends in its
// time-out instead of blocking for ever, and what went out is counted.
TEST(BlockingSocketTransfer, PeerThatStopsReadingEndsInSendTimeout)
{
	ConnectedPair pair;
	// A send buffer of fixed size: it does not grow while the test fills it.
	int nSendBuffer = 1 << 20;
	ASSERT_EQ(setsockopt(pair.client.hSocket, SOL_SOCKET, SO_SNDBUF,
						 reinterpret_cast<const char *>(&nSendBuffer), sizeof(nSendBuffer)),
			  0);
	std::vector<unsigned char> data(64u << 20, 0x5A);
	auto fillBuffers = [&] {
		return CatchSocketError([&] {
			pair.client.SendAll(reinterpret_cast<const char *>(data.data()),
								static_cast<int>(data.size()), 0);
		});
	};
	WSASetLastError(0);
	Caught c = fillBuffers();
	EXPECT_EQ(c.sOperation, "Send timeout");
	EXPECT_EQ(c.sMessage, "Send timeout error");

	// The peer acknowledges the last segments late (a delayed acknowledgement
	// of tens of milliseconds), which makes room again for a thread held up
	// that long. Once nothing is left unacknowledged, full buffers stay full.
	ASSERT_TRUE(PeerWindowShut(pair.client.hSocket));
	c = fillBuffers();
	EXPECT_EQ(c.sOperation, "Send timeout");

	int nSent = 0;
	c = CatchSocketError([&] { nSent = pair.client.Send("x", 1, 0); });
	EXPECT_EQ(c.sOperation, "Send timeout");
	EXPECT_EQ(nSent, 0);
}

TEST(BlockingSocketTransfer, ConnectedEndsMoveWhatIsThereAtOnce)
{
	ConnectedPair pair;
	ASSERT_TRUE(SendAll(pair.served.hSocket, "abc", 3));
	char buf[64];
	int nTotal = 0;
	while (nTotal < 3)
		nTotal += pair.client.Receive(buf + nTotal, sizeof(buf) - nTotal, 2);
	EXPECT_EQ(nTotal, 3);
	EXPECT_EQ(memcmp(buf, "abc", 3), 0);
	EXPECT_EQ(pair.served.Send("de", 2, 2), 2);
}

TEST(BlockingSocketTransfer, SendToAPeerThatHasGoneThrowsSend)
{
	ConnectedPair pair;
	pair.served.Close();
	std::vector<unsigned char> data = Pattern(4096);
	Caught c;
	for (int i = 0; i < 1000 && !c.bThrown; ++i)
	{
		c = CatchSocketError([&] {
			pair.client.SendAll(reinterpret_cast<const char *>(data.data()), 4096, 2);
		});
		if (!c.bThrown)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	EXPECT_EQ(c.sOperation, "Send");
	EXPECT_EQ(c.nError, 10054);
	EXPECT_EQ(c.sMessage, "Send error #10054");
}
