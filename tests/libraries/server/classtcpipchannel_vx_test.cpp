// Target build of the TCP/IP channel over loopback: a listener that stands
// from the constructor on and serves client after client, whole-count
// transfers with their time limits, the receive into a file, and the ways a
// channel cannot listen.
#include <gtest/gtest.h>

#include <support/capturedoutput.h>
#include <support/testfiles.h>
#include <support/uninterrupted.h>

#include <include/server/classtcpipchannel_vx.h>
#include <include/server/classtavconfigurationguard.h>

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

sockaddr_in Loopback(apiWORD wPort)
{
	sockaddr_in sa{};
	sa.sin_family = AF_INET;
	sa.sin_port = htons(wPort);
	sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	return sa;
}

/* A free port (or the one wanted), held by a bound socket that does not
 * listen: no connection and no socket bound to port 0 takes it, and the
 * channel may still bind it. */
class ReservedPort
{
public:
	explicit ReservedPort(apiWORD wWanted = 0)
	{
		fd = socket(AF_INET, SOCK_STREAM, 0);
		int iYes = 1;
		setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &iYes, sizeof iYes);
		sockaddr_in sa = Loopback(wWanted);
		socklen_t n = sizeof sa;
		if (bind(fd, (sockaddr *)&sa, sizeof sa) == 0 && getsockname(fd, (sockaddr *)&sa, &n) == 0)
			wPort = ntohs(sa.sin_port);
	}
	~ReservedPort() { close(fd); }
	int fd = -1;
	apiWORD wPort = 0;
};

/* The peer's end: a plain blocking socket whose receive gives up after 30 s,
 * so that a channel that never sends cannot hang the test. */
class Peer
{
public:
	explicit Peer(apiWORD wPort)
	{
		fd = socket(AF_INET, SOCK_STREAM, 0);
		timeval tv{30, 0};
		setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
		sockaddr_in sa = Loopback(wPort);
		bConnected = uninterrupted::Connect(fd, (sockaddr *)&sa, sizeof sa) == 0;
	}
	~Peer() { Close(); }
	void Close()
	{
		if (fd >= 0)
			close(fd);
		fd = -1;
	}
	bool Send(const std::string &bytes)
	{
		size_t done = 0;
		while (done < bytes.size())
		{
			ssize_t n = uninterrupted::Send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
			if (n <= 0)
				return false;
			done += size_t(n);
		}
		return true;
	}
	std::string Receive(size_t count)
	{
		std::string bytes;
		while (bytes.size() < count)
		{
			char buffer[65536];
			size_t want = std::min(sizeof buffer, count - bytes.size());
			ssize_t n = uninterrupted::Recv(fd, buffer, want, 0);
			if (n <= 0)
				break;
			bytes.append(buffer, size_t(n));
		}
		return bytes;
	}
	int fd = -1;
	bool bConnected = false;
};

/* Far longer than a transfer that ends as it should takes: the channel's
 * own limit ends each of its waits for the socket after a few seconds. */
constexpr std::chrono::seconds kTransferBound(3 * CNSTclassTCPIPChannelTIMEOUT);

std::string Bytes(apiDWORD dwCount)
{
	return std::to_string(dwCount) + (dwCount == 1 ? " byte" : " bytes");
}

/* Makes a transfer blocked on, or looping over, the connection socket iSocket
 * end: shut down, it wakes any wait; a non-socket in its place (the number
 * stays taken, for the channel to close) fails every later socket call. */
void CutConnection(int iSocket)
{
	shutdown(iSocket, SHUT_RDWR);
	int fdNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
	if (fdNull >= 0)
	{
		dup2(fdNull, iSocket);
		close(fdNull);
	}
}

/* Runs fnTransfer, a transfer on theChannel's accepted connection, on a
 * thread of its own and gives its result. One that has not returned within
 * kTransferBound fails the test, naming szWhat, which never came; it is then
 * made to end by cutting its connection, so the test ends cleanly. */
template <typename Transfer>
enAPIReturnCodes Bounded(classTCPIPChannel &theChannel, const std::string &szWhat, Transfer fnTransfer)
{
	std::mutex lock;
	std::condition_variable returned;
	bool bReturned = false;
	enAPIReturnCodes ecResult = ecAPIFunctionFailed;
	std::thread transfer([&] {
		const enAPIReturnCodes ecTransfer = fnTransfer();
		std::lock_guard<std::mutex> guard(lock);
		ecResult = ecTransfer;
		bReturned = true;
		returned.notify_all();
	});
	std::unique_lock<std::mutex> guard(lock);
	if (!returned.wait_for(guard, kTransferBound, [&] { return bReturned; }))
	{
		ADD_FAILURE() << szWhat << " never came: the transfer had not returned after " << kTransferBound.count()
					  << " s";
		CutConnection(TAVChannelConnectionSocket(&theChannel));
		if (!returned.wait_for(guard, kTransferBound, [&] { return bReturned; }))
		{
			/* It still uses this test's channel and buffers: nothing can go on. */
			ADD_FAILURE() << "the transfer did not end either once its connection was cut";
			fflush(stdout);
			std::abort();
		}
	}
	guard.unlock();
	transfer.join();
	return ecResult;
}

std::string Pattern(size_t size, unsigned seed)
{
	std::string s(size, '\0');
	for (size_t i = 0; i < size; ++i)
		s[i] = char((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
	return s;
}

TEST(TargetChannel, ListensFromTheConstructorAndServesClientAfterClient)
{
	ReservedPort port;
	ASSERT_NE(port.wPort, 0);
	classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	ASSERT_EQ(theChannel.bChannelError, 0);
	ASSERT_GE(TAVChannelListenSocket(&theChannel), 0);
	EXPECT_LT(TAVChannelConnectionSocket(&theChannel), 0);

	struct
	{
		size_t size;
	} transfers[] = {{1}, {40000}, {3 * 32768 + 5}, {3 * CNSTclassTCPIPChannelCHUNKSIZE + 5}, {0}};
	for (const auto &t : transfers)
	{
		SCOPED_TRACE(t.size);
		/* Connected before the accept: the listener already stands. */
		Peer peer(port.wPort);
		ASSERT_TRUE(peer.bConnected);
		const std::string sent = Pattern(t.size, unsigned(t.size));
		bool bBack = false;
		std::thread client([&] {
			peer.Send(sent);
			bBack = peer.Receive(t.size) == sent;
			peer.Send("\x01");
		});
		ASSERT_EQ(theChannel.AcceptConnection(), ecAPIFunctionSuccessful);
		EXPECT_GE(TAVChannelConnectionSocket(&theChannel), 0);
		EXPECT_EQ(ntohl(theChannel.thePeerAddress.sin_addr.s_addr), INADDR_LOOPBACK);
		std::vector<char> buffer(t.size + 1);
		EXPECT_EQ(theChannel.ReceiveData(buffer.data(), apiDWORD(t.size)), ecAPIFunctionSuccessful);
		EXPECT_EQ(std::string(buffer.data(), t.size), sent);
		EXPECT_EQ(theChannel.SendData(buffer.data(), apiDWORD(t.size)), ecAPIFunctionSuccessful);
		unsigned char ucAcknowledgement = 0;
		EXPECT_EQ(theChannel.ReceiveData(&ucAcknowledgement, 1), ecAPIFunctionSuccessful);
		EXPECT_EQ(ucAcknowledgement, 1);
		client.join();
		ASSERT_TRUE(bBack) << "the peer did not get its bytes back";
		EXPECT_EQ(theChannel.CloseConnection(), ecAPIFunctionSuccessful);
		EXPECT_LT(TAVChannelConnectionSocket(&theChannel), 0);
	}
	EXPECT_EQ(theChannel.bChannelError, 0);
}

TEST(TargetChannel, PeerThatClosesOrFallsSilentFailsTheTransfer)
{
	struct
	{
		const char *what;
		std::string sent;
		bool bClose;
		apiDWORD dwWanted;
	} cases[] = {
		{"closes after 3 of 8 bytes", "abc", true, 8},
		{"sends 3 of 8 bytes and falls silent", "abc", false, 8},
		{"closes before sending anything", "", true, 1},
	};
	ReservedPort port;
	classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		Peer peer(port.wPort);
		ASSERT_TRUE(peer.bConnected);
		ASSERT_TRUE(peer.Send(c.sent));
		if (c.bClose)
			peer.Close();
		ASSERT_EQ(theChannel.AcceptConnection(), ecAPIFunctionSuccessful);
		char buffer[8] = {};
		EXPECT_EQ(Bounded(theChannel, "the failure of ReceiveData for " + Bytes(c.dwWanted),
						  [&] { return theChannel.ReceiveData(buffer, c.dwWanted); }),
				  ecAPIFunctionFailed);
		EXPECT_EQ(std::string(buffer, c.sent.size()), c.sent) << "what arrived stays in the buffer";
		EXPECT_EQ(theChannel.bChannelError, 1);
		theChannel.CloseConnection();
	}
}

TEST(TargetChannel, PeerThatNeverReadsFailsTheSend)
{
	ReservedPort port;
	classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	Peer peer(port.wPort);
	ASSERT_TRUE(peer.bConnected);
	ASSERT_EQ(theChannel.AcceptConnection(), ecAPIFunctionSuccessful);
	/* Far more than the two socket buffers hold. */
	std::vector<char> big(64u << 20, 'x');
	EXPECT_EQ(theChannel.SendData(big.data(), apiDWORD(big.size())), ecAPIFunctionFailed);
}

TEST(TargetChannel, PeerGoneSendFailsWithoutSignal)
{
	ReservedPort port;
	classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	{
		Peer peer(port.wPort);
		ASSERT_TRUE(peer.bConnected);
		ASSERT_EQ(theChannel.AcceptConnection(), ecAPIFunctionSuccessful);
	}
	std::vector<char> data(1 << 20, 'y');
	/* The first send may still be taken; the reset then fails the next. */
	enAPIReturnCodes ecFirst = theChannel.SendData(data.data(), apiDWORD(data.size()));
	enAPIReturnCodes ecSecond = theChannel.SendData(data.data(), apiDWORD(data.size()));
	EXPECT_TRUE(ecFirst == ecAPIFunctionFailed || ecSecond == ecAPIFunctionFailed);
}

TEST(TargetChannel, ReceivesIntoAFileInChunks)
{
	testfiles::TempDir tmp;
	ReservedPort port;
	classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	struct
	{
		const char *what;
		size_t sent;
		apiDWORD dwCount;
		apiDWORD dwChunk;
		std::string file;
		enAPIReturnCodes ecResult;
	} cases[] = {
		{"whole, several chunks", 10000, 10000, 4096, tmp / "bitstream.bit", ecAPIFunctionSuccessful},
		{"whole, one chunk of its own size", 4096, 4096, 4096, tmp / "module.out", ecAPIFunctionSuccessful},
		{"chunk size 0 taken as the channel's", 70000, 70000, 0, tmp / "zero.bin", ecAPIFunctionSuccessful},
		{"chunk size above the channel's, several of its chunks", 2 * CNSTclassTCPIPChannelCHUNKSIZE + 7,
		 2 * CNSTclassTCPIPChannelCHUNKSIZE + 7, 4 * CNSTclassTCPIPChannelCHUNKSIZE, tmp / "large.bin",
		 ecAPIFunctionSuccessful},
		{"peer closes early", 5000, 9000, 4096, tmp / "short.bit", ecAPIFunctionFailed},
		{"file cannot be created", 100, 100, 4096, tmp / "no/such/dir/file", ecAPIFunctionFailed},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		Peer peer(port.wPort);
		ASSERT_TRUE(peer.bConnected);
		const std::string sent = Pattern(c.sent, 3);
		ASSERT_TRUE(peer.Send(sent));
		peer.Close();
		ASSERT_EQ(theChannel.AcceptConnection(), ecAPIFunctionSuccessful);
		EXPECT_EQ(Bounded(theChannel, "the end of ReceiveDataToFile for " + Bytes(c.dwCount),
						  [&] { return theChannel.ReceiveDataToFile(c.file.c_str(), c.dwCount, c.dwChunk); }),
				  c.ecResult);
		if (c.ecResult == ecAPIFunctionSuccessful)
		{
			EXPECT_TRUE(testfiles::ReadFile(c.file) == sent);
		}
		else if (c.sent < c.dwCount)
		{
			/* The chunks that arrived whole are in the file. */
			std::string got = testfiles::ReadFile(c.file);
			EXPECT_EQ(got.size(), c.sent / c.dwChunk * c.dwChunk);
			EXPECT_TRUE(sent.compare(0, got.size(), got) == 0);
		}
		theChannel.CloseConnection();
	}
}

TEST(TargetChannel, ServerThatCannotListenFailsItsFirstAccept)
{
	ReservedPort port;
	classTCPIPChannel theHolder(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	ASSERT_EQ(theHolder.bChannelError, 0);
	struct
	{
		const char *what;
		const char *address;
		apiWORD wPort;
	} cases[] = {
		{"address text that is not dotted IPv4", "localhost", port.wPort},
		{"empty address text", "", port.wPort},
		{"no address text", nullptr, port.wPort},
		{"port 0, where port + 1 of 65535 wraps", "127.0.0.1", apiWORD(65535 + 1)},
		{"port held by another listener", "127.0.0.1", port.wPort},
		{"address that is not this host's", "192.0.2.1", port.wPort},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.what);
		classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, c.address, c.wPort);
		EXPECT_EQ(theChannel.bChannelError, 1);
		EXPECT_LT(TAVChannelListenSocket(&theChannel), 0);
		EXPECT_EQ(theChannel.AcceptConnection(), ecAPIFunctionFailed);
		char c1 = 0;
		EXPECT_EQ(theChannel.ReceiveData(&c1, 1), ecAPIFunctionFailed);
		EXPECT_EQ(theChannel.SendData(&c1, 1), ecAPIFunctionFailed);
	}
}

TEST(TargetChannel, RenewedChannelKeepsListeningOnItsPort)
{
	ReservedPort port;
	int iListener = -1;
	{
		classTCPIPChannel theFirst(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
		ASSERT_EQ(theFirst.bChannelError, 0);
		iListener = TAVChannelListenSocket(&theFirst);
	}
	/* No channel exists now, yet the port still listens: this client waits
	 * for the next channel instead of being refused. */
	Peer early(port.wPort);
	ASSERT_TRUE(early.bConnected);
	ASSERT_TRUE(early.Send("e"));
	classTCPIPChannel theSecond(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	ASSERT_EQ(theSecond.bChannelError, 0);
	EXPECT_EQ(TAVChannelListenSocket(&theSecond), iListener) << "the same listener, taken over";
	ASSERT_EQ(theSecond.AcceptConnection(), ecAPIFunctionSuccessful);
	char c = 0;
	EXPECT_EQ(theSecond.ReceiveData(&c, 1), ecAPIFunctionSuccessful);
	EXPECT_EQ(c, 'e');

	/* A channel on another address of this host gets a listener of its own. */
	classTCPIPChannel theOther(ecTCPIPChannelTypeServer, "127.0.0.2", port.wPort);
	EXPECT_EQ(theOther.bChannelError, 0);
	EXPECT_NE(TAVChannelListenSocket(&theOther), iListener);
}

TEST(TargetChannel, NewListenerBindsAPortWhoseConnectionsAreWindingDown)
{
	ReservedPort port;
	{
		/* Another server on the port closed its connection first: that
		 * connection winds down on the port after the server has gone. */
		int fdListen = socket(AF_INET, SOCK_STREAM, 0);
		int iYes = 1;
		setsockopt(fdListen, SOL_SOCKET, SO_REUSEADDR, &iYes, sizeof iYes);
		sockaddr_in sa = Loopback(port.wPort);
		ASSERT_EQ(bind(fdListen, (sockaddr *)&sa, sizeof sa), 0);
		ASSERT_EQ(listen(fdListen, 1), 0);
		Peer peer(port.wPort);
		ASSERT_TRUE(peer.bConnected);
		int fd = uninterrupted::Accept(fdListen, nullptr, nullptr);
		ASSERT_GE(fd, 0);
		close(fd);
		close(fdListen);
		EXPECT_EQ(peer.Receive(1), "");
	}
	classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	EXPECT_EQ(theChannel.bChannelError, 0);
	Peer peer(port.wPort);
	ASSERT_TRUE(peer.bConnected);
	EXPECT_EQ(theChannel.AcceptConnection(), ecAPIFunctionSuccessful);
}

TEST(TargetChannel, BoundedAcceptKeepsTheListener)
{
	ReservedPort port;
	classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	theChannel.dwAcceptTimeLimit = 100;
	int iListener = TAVChannelListenSocket(&theChannel);
	EXPECT_EQ(theChannel.AcceptConnection(), ecAPIFunctionFailed) << "no client within the limit";
	EXPECT_EQ(theChannel.bChannelError, 0);
	EXPECT_EQ(TAVChannelListenSocket(&theChannel), iListener);
	Peer peer(port.wPort);
	ASSERT_TRUE(peer.bConnected);
	EXPECT_EQ(theChannel.AcceptConnection(), ecAPIFunctionSuccessful);
}

TEST(TargetChannel, UnboundedAcceptWaitsForAClient)
{
	ReservedPort port;
	classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	std::thread late([&] {
		/* Some time after the accept began; its exact length does not matter. */
		usleep(300000);
		Peer peer(port.wPort);
		EXPECT_TRUE(peer.bConnected);
		EXPECT_EQ(peer.Receive(2), "ok");
	});
	ASSERT_EQ(theChannel.AcceptConnection(), ecAPIFunctionSuccessful);
	char ok[] = "ok";
	EXPECT_EQ(theChannel.SendData(ok, 2), ecAPIFunctionSuccessful);
	theChannel.CloseConnection();
	late.join();
}

TEST(TargetChannel, ClientEndConnectsOrFailsItsFirstTransfer)
{
	ReservedPort port;
	{
		classTCPIPChannel theNowhere(ecTCPIPChannelTypeClient, "127.0.0.1", port.wPort);
		EXPECT_EQ(theNowhere.bChannelError, 1);
		char c = 0;
		EXPECT_EQ(theNowhere.SendData(&c, 1), ecAPIFunctionFailed);
	}
	classTCPIPChannel theServer(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	classTCPIPChannel theClient(ecTCPIPChannelTypeClient, "127.0.0.1", port.wPort);
	ASSERT_EQ(theClient.bChannelError, 0);
	ASSERT_EQ(theServer.AcceptConnection(), ecAPIFunctionSuccessful);
	std::string sent = Pattern(50000, 9);
	std::thread sender([&] { EXPECT_EQ(theClient.SendData(&sent[0], apiDWORD(sent.size())), ecAPIFunctionSuccessful); });
	std::string got(sent.size(), '\0');
	EXPECT_EQ(theServer.ReceiveData(&got[0], apiDWORD(got.size())), ecAPIFunctionSuccessful);
	sender.join();
	EXPECT_EQ(got, sent);
}

/* A listener of another program on a port (0: a free one) of a loopback
 * address; Release frees the port. */
class HeldPort
{
public:
	explicit HeldPort(const char *szAddress = "127.0.0.1", apiWORD wWanted = 0)
	{
		fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
		sockaddr_in sa = Loopback(wWanted);
		inet_pton(AF_INET, szAddress, &sa.sin_addr);
		socklen_t n = sizeof sa;
		if (bind(fd, (sockaddr *)&sa, sizeof sa) == 0 && listen(fd, 1) == 0 &&
			getsockname(fd, (sockaddr *)&sa, &n) == 0)
			wPort = ntohs(sa.sin_port);
	}
	~HeldPort() { Release(); }
	void Release()
	{
		if (fd >= 0)
			close(fd);
		fd = -1;
	}
	int fd = -1;
	apiWORD wPort = 0;
};

TEST(TargetChannel, ListensAgainOnceItsPortIsFree)
{
	HeldPort held;
	ASSERT_NE(held.wPort, 0);
	classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, "127.0.0.1", held.wPort);
	ASSERT_LT(TAVChannelListenSocket(&theChannel), 0);
	EXPECT_EQ(TAVChannelListenAgain(&theChannel), ecAPIFunctionFailed) << "the port is still held";
	EXPECT_EQ(theChannel.bChannelError, 1);

	held.Release();
	ASSERT_EQ(TAVChannelListenAgain(&theChannel), ecAPIFunctionSuccessful);
	EXPECT_EQ(theChannel.bChannelError, 0);
	int iListener = TAVChannelListenSocket(&theChannel);
	ASSERT_GE(iListener, 0);
	EXPECT_EQ(TAVChannelListenAgain(&theChannel), ecAPIFunctionSuccessful);
	EXPECT_EQ(TAVChannelListenSocket(&theChannel), iListener) << "a channel that listens keeps its listener";
	Peer peer(held.wPort);
	ASSERT_TRUE(peer.bConnected);
	ASSERT_TRUE(peer.Send("x"));
	ASSERT_EQ(theChannel.AcceptConnection(), ecAPIFunctionSuccessful);
	char c = 0;
	EXPECT_EQ(theChannel.ReceiveData(&c, 1), ecAPIFunctionSuccessful);
	EXPECT_EQ(c, 'x');

	/* Channels that can never listen stay as they are. */
	classTCPIPChannel theUnlistenable(ecTCPIPChannelTypeServer, "localhost", held.wPort);
	EXPECT_EQ(TAVChannelListenAgain(&theUnlistenable), ecAPIFunctionFailed);
	classTCPIPChannel theClient(ecTCPIPChannelTypeClient, "127.0.0.1", held.wPort);
	ASSERT_EQ(theClient.bChannelError, 0);
	EXPECT_EQ(TAVChannelListenAgain(&theClient), ecAPIFunctionFailed);
	EXPECT_LT(TAVChannelListenSocket(&theClient), 0);
}

std::string OutageWarning(apiWORD wPort)
{
	return "WARNING :: Could not serve on port " + std::to_string(wPort) + "; trying again every second.\n";
}

TEST(TargetChannel, DataPortOutageIsReportedOncePerOutage)
{
	HeldPort held;
	ASSERT_NE(held.wPort, 0);
	const std::string szWarning = OutageWarning(held.wPort);
	/* Two renewals of the channel in one outage: one warning. The checks
	 * come after the capture, so that their messages are not captured. */
	std::string console;
	struct
	{
		apiBOOL bWaiting;
		enAPIReturnCodes ecAccept;
	} renewals[2];
	capturedoutput::Run(
		[&] {
			for (auto &r : renewals)
			{
				classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, "127.0.0.1", held.wPort);
				r.bWaiting = TAVClientWaiting(&theChannel);
				r.ecAccept = theChannel.AcceptConnection();
			}
		},
		&console);
	EXPECT_EQ(console, szWarning);
	for (const auto &r : renewals)
	{
		EXPECT_EQ(r.bWaiting, TRUE) << "the accept is left to report the missing listener";
		EXPECT_EQ(r.ecAccept, ecAPIFunctionFailed);
	}

	held.Release();
	{
		classTCPIPChannel theChannel(ecTCPIPChannelTypeServer, "127.0.0.1", held.wPort);
		Peer peer(held.wPort);
		ASSERT_TRUE(peer.bConnected);
		apiBOOL bWaiting = FALSE;
		enAPIReturnCodes ecAccept = ecAPIFunctionFailed;
		capturedoutput::Run(
			[&] {
				bWaiting = TAVClientWaiting(&theChannel);
				ecAccept = theChannel.AcceptConnection();
			},
			&console);
		EXPECT_EQ(bWaiting, TRUE) << capturedoutput::Printed(console);
		EXPECT_EQ(ecAccept, ecAPIFunctionSuccessful) << capturedoutput::Printed(console);
		EXPECT_EQ(console, "") << "served: no warning";
	}

	/* The port number held again, on another address of this host: a new
	 * outage, reported again. */
	HeldPort again("127.0.0.2", held.wPort);
	ASSERT_EQ(again.wPort, held.wPort);
	classTCPIPChannel theAgain(ecTCPIPChannelTypeServer, "127.0.0.2", held.wPort);
	ASSERT_LT(TAVChannelListenSocket(&theAgain), 0);
	const apiBOOL bWaiting = capturedoutput::Run([&] { return TAVClientWaiting(&theAgain); }, &console);
	EXPECT_EQ(bWaiting, TRUE) << capturedoutput::Printed(console);
	EXPECT_EQ(console, szWarning);
}

TEST(TargetChannel, ConfigurationPortOutageWaitsUnlessTheAcceptIsBounded)
{
	HeldPort held;
	ASSERT_NE(held.wPort, 0);
	/* Left behind, never deleted, should the waiting task below never end. */
	classTCPIPChannel *ptrChannel = new classTCPIPChannel(ecTCPIPChannelTypeServer, "127.0.0.1", held.wPort);
	ASSERT_LT(TAVChannelListenSocket(ptrChannel), 0);

	/* Bounded: back at once, the outage reported. */
	ptrChannel->dwAcceptTimeLimit = 100;
	std::string console;
	const enAPIReturnCodes ecBounded =
		capturedoutput::Run([&] { return TAVAcceptConfigurationPeer(ptrChannel, "127.0.0.1"); }, &console);
	EXPECT_EQ(ecBounded, ecAPIFunctionFailed) << capturedoutput::Printed(console);
	EXPECT_EQ(console, OutageWarning(held.wPort));

	/* Unbounded: it waits for the port, listens again in place and accepts
	 * the client that comes once it is free; the outage is not reported twice. */
	ptrChannel->dwAcceptTimeLimit = 0;
	std::atomic<int> result{-1};
	testing::internal::CaptureStdout();
	std::thread server([&] { result = TAVAcceptConfigurationPeer(ptrChannel, "127.0.0.1"); });
	/* Most likely it tries the held port once more meanwhile; either way it must wait. */
	usleep(1500000);
	const int iBeforeThePortIsFree = result.load(); /* checked once the output is no longer captured */
	held.Release();
	/* Until the channel tries again the port is free, and another program's
	 * listener there would take the client below and leave the channel
	 * waiting for ever: it is kept by a socket that does not listen. */
	ReservedPort theKeeper(held.wPort);
	std::unique_ptr<Peer> ptrPeer;
	for (int i = 0; i < 200 && (ptrPeer == nullptr || !ptrPeer->bConnected); ++i)
	{
		ptrPeer.reset(new Peer(held.wPort));
		if (!ptrPeer->bConnected)
			usleep(50000);
	}
	if (!ptrPeer->bConnected)
	{
		server.detach();
		console = testing::internal::GetCapturedStdout();
		FAIL() << "the configuration channel never listened again; " << capturedoutput::Printed(console);
	}
	server.join();
	console = testing::internal::GetCapturedStdout();
	EXPECT_EQ(iBeforeThePortIsFree, -1) << "it did not wait for the held port; " << capturedoutput::Printed(console);
	EXPECT_EQ(console, "");
	EXPECT_EQ(result.load(), ecAPIFunctionSuccessful);
	EXPECT_EQ(ptrChannel->bChannelError, 0);
	ASSERT_TRUE(ptrPeer->Send("c"));
	char c = 0;
	EXPECT_EQ(ptrChannel->ReceiveData(&c, 1), ecAPIFunctionSuccessful);
	EXPECT_EQ(c, 'c');
	delete ptrChannel;
}

void IgnoreSignal(int) {}

TEST(TargetChannel, DataPortWaitSeesAClientAndTakesASignalAsAQuietSlice)
{
	ReservedPort port;
	classTCPIPChannel theServer(ecTCPIPChannelTypeServer, "127.0.0.1", port.wPort);
	ASSERT_EQ(theServer.bChannelError, 0);

	/* A signal (installed without restart, as poll never restarts) cuts the
	 * wait short: no client, so the caller may look for a stop request. */
	struct sigaction action = {}, previous = {};
	action.sa_handler = IgnoreSignal;
	sigemptyset(&action.sa_mask);
	ASSERT_EQ(sigaction(SIGUSR2, &action, &previous), 0);
	std::atomic<int> result{-1};
	std::thread waiter([&] { result = TAVClientWaiting(&theServer); });
	pthread_t thread = waiter.native_handle();
	for (int i = 0; i < 400 && result.load() == -1; ++i)
	{
		pthread_kill(thread, SIGUSR2);
		usleep(5000);
	}
	waiter.join();
	sigaction(SIGUSR2, &previous, nullptr);
	EXPECT_EQ(result.load(), FALSE);

	classTCPIPChannel theClient(ecTCPIPChannelTypeClient, "127.0.0.1", port.wPort);
	ASSERT_EQ(theClient.bChannelError, 0);
	EXPECT_EQ(TAVClientWaiting(&theServer), TRUE);
	EXPECT_EQ(theServer.AcceptConnection(), ecAPIFunctionSuccessful);
}
} // namespace
