// Blocking sockets and their exception, on real loopback sockets.
#include <gtest/gtest.h>

#include <include/host/blocksock.h>

#include <platform/windows/loopback.h>

#include <linux/sockios.h>
#include <sys/ioctl.h>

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

// A listening socket on 127.0.0.1, a client connected to it and the accepted
// end, all through CBlockingSocket.
struct ConnectedPair
{
	CBlockingSocket listener, served, client;
	sockaddr_in peer;

	ConnectedPair()
	{
		sockaddr_in sa = Address(0);
		listener.Create(SOCK_STREAM);
		listener.Bind(&sa);
		listener.Listen();
		sa = Address(PortOf(listener.hSocket));
		client.Create(SOCK_STREAM);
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

TEST(BlockingSocketTransfer, SendAllAndReceiveMoveEveryByte)
{
	ConnectedPair pair;
	std::vector<unsigned char> data = Pattern(100000);
	std::vector<unsigned char> got(data.size());
	bool bReceived = false;
	// The accepted end is non-blocking: the helper waits for each piece.
	std::thread reader([&] { bReceived = ReceiveExactly(pair.served.hSocket, got.data(), got.size()); });
	EXPECT_EQ(pair.client.SendAll(reinterpret_cast<const char *>(data.data()),
								  static_cast<int>(data.size()), 10),
			  100000);
	reader.join();
	EXPECT_TRUE(bReceived);
	EXPECT_EQ(got, data);

	ASSERT_TRUE(SendAll(pair.served.hSocket, "hello", 5));
	char buf[16] = {};
	int nTotal = 0;
	while (nTotal < 5)
		nTotal += pair.client.Receive(buf + nTotal, 5 - nTotal, 10);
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
