// Host TCP/IP channel on real loopback connections: exact counts, bad peers,
// failed set-ups, nothing thrown.
#include <gtest/gtest.h>

#include <include/common/classtcpipchannel_nt.h>

#include <platform/windows/loopback.h>

#include <functional>
#include <memory>

using namespace loopback;

namespace
{
// A client channel to a server channel that another thread is opening: the
// first attempts may come before it listens.
std::unique_ptr<classTCPIPChannel> ClientWhenListening(apiWORD wPort)
{
	// Tries for about twenty seconds, one millisecond apart, and builds a fresh channel each time,
	// because a channel whose constructor failed keeps bChannelError set and fails every later
	// transfer. Returns null when no attempt connected, and callers assert on that.
	for (int nTry = 0; nTry < 20000; ++nTry)
	{
		// The unique_ptr destroys a failed attempt before the next try starts, so its socket does
		// not outlive the loop.
		std::unique_ptr<classTCPIPChannel> ptrClient(
			new classTCPIPChannel(ecTCPIPChannelTypeClient, "127.0.0.1", wPort));
		if (!ptrClient->bChannelError)
			return ptrClient;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return nullptr;
}

// Runs a server channel on the port in its own thread; body gets the channel.
class ServerThread
{
public:
	// The lambda copies wPort and body, so the worker does not depend on the constructor's
	// arguments. The channel is built inside the worker because a server channel's constructor
	// waits for a client. The body runs only after that, and the channel closes when the body
	// returns.
	ServerThread(apiWORD wPort, std::function<void(classTCPIPChannel &)> body)
		: worker([wPort, body] {
			  classTCPIPChannel server(ecTCPIPChannelTypeServer, "", wPort);
			  body(server);
		  })
	{
	}
	// Joining here keeps everything the body captured by reference alive until the worker ends,
	// even when an ASSERT leaves the test early.
	~ServerThread() { Join(); }
	// The joinable check lets a test call Join itself and still have the destructor call it again.
	void Join()
	{
		if (worker.joinable())
			worker.join();
	}

private:
	std::thread worker;
};
} // namespace

TEST(TCPIPChannelClient, SendsExactCountsAcrossChunkBoundaries)
{
	// The sizes sit on and around multiples of 32768: one below, exactly on, one above, and odd
	// sizes past one and four multiples.
	for (apiDWORD dwSize : {1u, 40u, 32767u, 32768u, 32769u, 40000u, 65536u, 131073u})
	{
		Listener listener;
		ASSERT_NE(listener.wPort, 0);
		std::vector<unsigned char> got;
		std::thread peer;
		std::vector<unsigned char> data = Pattern(dwSize, dwSize);
		enAPIReturnCodes ecSent = ecAPIFunctionFailed;
		{
			classTCPIPChannel client(ecTCPIPChannelTypeClient, "127.0.0.1", listener.wPort);
			/* Connected or not once constructed: the peer starts only for a connection. */
			ASSERT_EQ(client.bChannelError, 0) << dwSize << ": the client did not connect";
			// The client connected inside its constructor, so the connection is already queued and
			// Accept in the peer thread does not wait for it.
			peer = std::thread([&] {
				SOCKET s = listener.Accept();
				got = ReceiveToEnd(s);
				closesocket(s);
			});
			ecSent = client.SendData(data.data(), dwSize);
			EXPECT_EQ(client.bChannelError, 0);
		}
		// The join comes after the block; joining inside it would wait on a stream that only the
		// client's destructor can end.
		peer.join();
		ASSERT_EQ(ecSent, ecAPIFunctionSuccessful) << dwSize << " bytes were not sent";
		EXPECT_EQ(got, data) << dwSize;
	}
}

TEST(TCPIPChannelClient, RecordsItsEndAndLeavesTheServerPartsEmpty)
{
	Listener listener;
	classTCPIPChannel client(ecTCPIPChannelTypeClient, "127.0.0.1", listener.wPort);
	// The constructor has already connected into the listener's backlog, so accepting on the same
	// thread does not block.
	SOCKET s = listener.Accept();
	ASSERT_NE(s, INVALID_SOCKET) << "the client channel never connected";
	EXPECT_EQ(client.wPort, listener.wPort);
	EXPECT_EQ(client.ecChannelType, ecTCPIPChannelTypeClient);
	EXPECT_EQ(client.bChannelError, 0);
	ASSERT_NE(client.ptrClientSocket, nullptr);
	ASSERT_NE(client.ptrClientAddress, nullptr);
	EXPECT_EQ(client.ptrClientAddress->sin_family, AF_INET);
	EXPECT_EQ(client.ptrClientAddress->sin_port, htons(listener.wPort));
	EXPECT_EQ(client.ptrClientAddress->sin_addr.s_addr, inet_addr("127.0.0.1"));
	EXPECT_EQ(client.ptrListenSocket, nullptr);
	EXPECT_EQ(client.ptrConnectionSocket, nullptr);
	EXPECT_EQ(client.ptrServerAddress, nullptr);
	EXPECT_EQ(client.ptrPeerAddress, nullptr);
	closesocket(s);
}

TEST(TCPIPChannelClient, WhereNothingListensFailsQuietly)
{
	ReservedPort port;
	ASSERT_NE(port.wPort, 0);
	char record[40] = {};
	EXPECT_NO_THROW({
		classTCPIPChannel client(ecTCPIPChannelTypeClient, "127.0.0.1", port.wPort);
		EXPECT_EQ(client.bChannelError, 1);
		EXPECT_EQ(client.SendData(record, sizeof(record)), ecAPIFunctionFailed);
		EXPECT_EQ(client.ReceiveData(record, sizeof(record)), ecAPIFunctionFailed);
		EXPECT_EQ(client.bChannelError, 1);
	});
}

TEST(TCPIPChannelClient, AddressTextThatIsNoAddressFails)
{
	ReservedPort port;
	// A null pointer is among the inputs: the constructor must report it through bChannelError and
	// not throw.
	for (const char *szAddress : {"", "not.an.address", "999.1.1.1", "1.2.3", (const char *)NULL})
	{
		char record[40] = {};
		EXPECT_NO_THROW({
			classTCPIPChannel client(ecTCPIPChannelTypeClient, szAddress, port.wPort);
			EXPECT_EQ(client.bChannelError, 1) << (szAddress ? szAddress : "(null)");
			EXPECT_EQ(client.SendData(record, sizeof(record)), ecAPIFunctionFailed);
		});
	}
}

TEST(TCPIPChannelServer, ReceivesExactlyTheCountAndLeavesTheRest)
{
	for (apiDWORD dwSize : {1u, 8u, 32768u, 32769u, 100000u})
	{
		ReservedPort port;
		ASSERT_NE(port.wPort, 0);
		// The test sends dwSize + 5 bytes. With dwSize 8, for example, 13 bytes go out: the first
		// receive must take bytes 0 to 7 and the second bytes 8 to 12, so a first receive that
		// read too much would leave the second short.
		std::vector<unsigned char> data = Pattern(dwSize + 5, dwSize);
		std::vector<unsigned char> got(dwSize, 0), rest(5, 0);
		enAPIReturnCodes ecFirst = ecAPIFunctionFailed, ecSecond = ecAPIFunctionFailed;
		{
			ServerThread server(port.wPort, [&](classTCPIPChannel &channel) {
				ecFirst = channel.ReceiveData(got.data(), dwSize);
				ecSecond = channel.ReceiveData(rest.data(), 5);
			});
			// Retries until the server thread's channel listens.
			SOCKET s = ConnectWhenListening(port.wPort);
			ASSERT_NE(s, INVALID_SOCKET);
			EXPECT_TRUE(SendAll(s, data.data(), data.size()));
			// The client socket closes only after Join, so the connection stays open through both
			// receives.
			server.Join();
			closesocket(s);
		}
		EXPECT_EQ(ecFirst, ecAPIFunctionSuccessful) << dwSize;
		EXPECT_EQ(ecSecond, ecAPIFunctionSuccessful) << dwSize;
		EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin())) << dwSize;
		EXPECT_TRUE(std::equal(rest.begin(), rest.end(), data.begin() + dwSize)) << dwSize;
	}
}

TEST(TCPIPChannelServer, GathersManySmallSegmentsInOrder)
{
	ReservedPort port;
	std::vector<unsigned char> data = Pattern(65536, 7);
	std::vector<unsigned char> got(65536, 0);
	enAPIReturnCodes ecResult = ecAPIFunctionFailed;
	apiBOOL bError = 1;
	ServerThread server(port.wPort, [&](classTCPIPChannel &channel) {
		ecResult = channel.ReceiveData(got.data(), 65536);
		bError = channel.bChannelError;
	});
	SOCKET s = ConnectWhenListening(port.wPort);
	ASSERT_NE(s, INVALID_SOCKET);
	BOOL bNoDelay = TRUE;
	// With Nagle's algorithm off, each 500-byte piece goes out on its own: 131 full pieces and a
	// last one of 36 bytes, which ReceiveData must gather in order. The result of setsockopt is
	// not checked.
	setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&bNoDelay), sizeof(bNoDelay));
	for (size_t nOffset = 0; nOffset < data.size(); nOffset += 500)
	{
		size_t nPiece = std::min<size_t>(500, data.size() - nOffset);
		ASSERT_TRUE(SendAll(s, data.data() + nOffset, nPiece));
		// Offsets are multiples of 500, so this pauses before every 16th piece and makes
		// ReceiveData wait between partial reads.
		if (nOffset % 8000 == 0)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	server.Join();
	closesocket(s);
	EXPECT_EQ(ecResult, ecAPIFunctionSuccessful);
	EXPECT_EQ(bError, 0);
	EXPECT_EQ(got, data);
}

TEST(TCPIPChannelServer, RecordsThePeerAndLeavesTheClientPartsEmpty)
{
	ReservedPort port;
	bool bChecked = false;
	SOCKET s = INVALID_SOCKET;
	unsigned short wClientPort = 0;
	std::atomic<bool> bConnected{false};
	ServerThread server(port.wPort, [&](classTCPIPChannel &channel) {
		// The server channel's constructor returns once it has accepted, which may happen before
		// the main thread records wClientPort. The spin waits for the atomic flag, which is stored
		// only after wClientPort is written.
		while (!bConnected)
			std::this_thread::yield();
		EXPECT_EQ(channel.bChannelError, 0);
		EXPECT_EQ(channel.ecChannelType, ecTCPIPChannelTypeServer);
		EXPECT_EQ(channel.wPort, port.wPort);
		// sin_port is held in network byte order, hence htons.
		EXPECT_EQ(channel.ptrServerAddress->sin_port, htons(port.wPort));
		EXPECT_EQ(channel.ptrServerAddress->sin_addr.s_addr, htonl(INADDR_ANY));
		EXPECT_EQ(channel.ptrPeerAddress->sin_addr.s_addr, htonl(INADDR_LOOPBACK));
		EXPECT_EQ(ntohs(channel.ptrPeerAddress->sin_port), wClientPort);
		EXPECT_EQ(channel.ptrClientSocket, nullptr);
		EXPECT_EQ(channel.ptrClientAddress, nullptr);
		bChecked = true;
	});
	s = ConnectWhenListening(port.wPort);
	ASSERT_NE(s, INVALID_SOCKET);
	wClientPort = PortOf(s);
	bConnected = true;
	server.Join();
	closesocket(s);
	EXPECT_TRUE(bChecked);
}

TEST(TCPIPChannelServer, OnAPortAlreadyHeldFailsAtOnce)
{
	Listener holder;
	ASSERT_NE(holder.wPort, 0);
	char record[40];
	EXPECT_NO_THROW({
		classTCPIPChannel server(ecTCPIPChannelTypeServer, "", holder.wPort);
		EXPECT_EQ(server.bChannelError, 1);
		EXPECT_EQ(server.ReceiveData(record, sizeof(record)), ecAPIFunctionFailed);
		EXPECT_EQ(server.SendData(record, sizeof(record)), ecAPIFunctionFailed);
	});
}

// A signal ends the wait for a client: the channel has no connection, says
// so, and every transfer on it fails, the empty one included.
TEST(TCPIPChannelServer, InterruptedWaitForAClientFailsQuietly)
{
	// Each result starts at the opposite of its expected value, so the checks below prove the
	// channel set it.
	apiBOOL bError = 0;
	enAPIReturnCodes ecEmpty = ecAPIFunctionSuccessful, ecReceive = ecAPIFunctionSuccessful;
	bool bThrown = false;
	SignalPelter pelter;
	pelter.Run([&] {
		try
		{
			// Port 0 with no client ever connecting: only the pelter's signals end the wait in the
			// constructor.
			classTCPIPChannel server(ecTCPIPChannelTypeServer, "", 0);
			bError = server.bChannelError;
			char buf[8];
			ecEmpty = server.ReceiveData(buf, 0);
			ecReceive = server.ReceiveData(buf, sizeof(buf));
		}
		catch (...)
		{
			bThrown = true;
		}
	});
	EXPECT_FALSE(bThrown);
	EXPECT_EQ(bError, 1);
	EXPECT_EQ(ecEmpty, ecAPIFunctionFailed);
	EXPECT_EQ(ecReceive, ecAPIFunctionFailed);
}

TEST(TCPIPChannelFailures, PeerThatSendsPartAndClosesFailsTheReceive)
{
	Listener listener;
	classTCPIPChannel client(ecTCPIPChannelTypeClient, "127.0.0.1", listener.wPort);
	SOCKET s = listener.Accept();
	ASSERT_NE(s, INVALID_SOCKET) << "the client channel never connected";
	ASSERT_TRUE(SendAll(s, "abc", 3));
	closesocket(s);
	unsigned char buf[8];
	memset(buf, 0xEE, sizeof(buf));
	// The peer sent 3 of the 8 bytes and closed. The receive fails, the 3 bytes that did arrive
	// are in the buffer, and the 0xEE bytes after them stay untouched.
	EXPECT_EQ(client.ReceiveData(buf, 8), ecAPIFunctionFailed);
	EXPECT_EQ(client.bChannelError, 1);
	EXPECT_EQ(memcmp(buf, "abc", 3), 0);
	for (int i = 3; i < 8; ++i)
		EXPECT_EQ(buf[i], 0xEE);
}

TEST(TCPIPChannelFailures, SilentPeerFailsTheReceive)
{
	Listener listener;
	classTCPIPChannel client(ecTCPIPChannelTypeClient, "127.0.0.1", listener.wPort);
	SOCKET s = listener.Accept();
	ASSERT_NE(s, INVALID_SOCKET) << "the client channel never connected";
	ASSERT_TRUE(SendAll(s, "abc", 3));
	unsigned char buf[8];
	// The peer's socket stays open until after the receive, so the failure comes from the
	// channel's own time-out and not from the end of the stream.
	EXPECT_EQ(client.ReceiveData(buf, 8), ecAPIFunctionFailed);
	EXPECT_EQ(client.bChannelError, 1);
	closesocket(s);
}

// A peer that takes the connection and never reads: once the buffers are
// full, the send fails instead of waiting for ever.
TEST(TCPIPChannelFailures, PeerThatStopsReadingFailsTheSend)
{
	Listener listener;
	classTCPIPChannel client(ecTCPIPChannelTypeClient, "127.0.0.1", listener.wPort);
	SOCKET s = listener.Accept();
	ASSERT_NE(s, INVALID_SOCKET) << "the client channel never connected";
	// 64 MiB is far more than the loopback send and receive buffers hold together.
	std::vector<unsigned char> data(64u << 20, 0x5A);
	EXPECT_EQ(client.SendData(data.data(), static_cast<apiDWORD>(data.size())), ecAPIFunctionFailed);
	EXPECT_EQ(client.bChannelError, 1);
	closesocket(s);
}

TEST(TCPIPChannelFailures, PeerThatHasGoneFailsTheSendWithoutSIGPIPE)
{
	// signal returns the previous handler, so this asserts that SIGPIPE still has its default
	// action, which ends the process. Reaching the checks below shows that no SIGPIPE was raised.
	ASSERT_EQ(signal(SIGPIPE, SIG_DFL), SIG_DFL);
	Listener listener;
	classTCPIPChannel client(ecTCPIPChannelTypeClient, "127.0.0.1", listener.wPort);
	SOCKET s = listener.Accept();
	ASSERT_NE(s, INVALID_SOCKET) << "the client channel never connected";
	closesocket(s);
	std::vector<unsigned char> data(1u << 20, 1);
	enAPIReturnCodes ecResult = ecAPIFunctionSuccessful;
	// Up to 100 sends of 1 MiB each, because the first sends after the peer closed can still
	// succeed before the peer's reset comes back.
	for (int i = 0; i < 100 && ecResult == ecAPIFunctionSuccessful; ++i)
		ecResult = client.SendData(data.data(), static_cast<apiDWORD>(data.size()));
	EXPECT_EQ(ecResult, ecAPIFunctionFailed);
	EXPECT_EQ(client.bChannelError, 1);
}

TEST(TCPIPChannelFailures, NullBufferFailsWithoutTouchingMemory)
{
	Listener listener;
	classTCPIPChannel client(ecTCPIPChannelTypeClient, "127.0.0.1", listener.wPort);
	SOCKET s = listener.Accept();
	ASSERT_NE(s, INVALID_SOCKET) << "the client channel never connected";
	EXPECT_EQ(client.SendData(NULL, 4), ecAPIFunctionFailed);
	EXPECT_EQ(client.ReceiveData(NULL, 4), ecAPIFunctionFailed);
	closesocket(s);
}

// No vector bytes travel for a length of 0; such a transfer must not wait
// for a peer that has nothing to send.
TEST(TCPIPChannelZeroBytes, SucceedAtOnceOnAHealthyChannelAndFailOnAFailedOne)
{
	Listener listener;
	classTCPIPChannel client(ecTCPIPChannelTypeClient, "127.0.0.1", listener.wPort);
	SOCKET s = listener.Accept();
	ASSERT_NE(s, INVALID_SOCKET) << "the client channel never connected";
	char buf[1];
	// The peer sends nothing, so a receive of 0 that waited for data would hang here.
	EXPECT_EQ(client.ReceiveData(buf, 0), ecAPIFunctionSuccessful);
	EXPECT_EQ(client.SendData(buf, 0), ecAPIFunctionSuccessful);
	EXPECT_EQ(client.bChannelError, 0);
	closesocket(s);

	ReservedPort port;
	// The zero-length transfers on a failed channel fail, so the channel checks its error state
	// before it looks at the length.
	classTCPIPChannel failed(ecTCPIPChannelTypeClient, "127.0.0.1", port.wPort);
	EXPECT_EQ(failed.SendData(buf, 0), ecAPIFunctionFailed);
	EXPECT_EQ(failed.ReceiveData(buf, 0), ecAPIFunctionFailed);
}

// The data exchange between two channels: record, vector, reply, one-byte
// acknowledgement; the server end closes first. The next server channel on
// the same port binds at once although the old connection is in TIME_WAIT.
TEST(TCPIPChannelExchange, ChannelToChannelOnOnePortTransferAfterTransfer)
{
	ReservedPort port;
	ASSERT_NE(port.wPort, 0);
	for (apiDWORD dwElements : {0u, 1u, 16384u, 3u})
	{
		// Eight bytes per element. The round with 0 elements sends the record alone and moves
		// zero-length vectors.
		const apiDWORD dwBytes = dwElements * 8;
		std::vector<unsigned char> record = Pattern(40, dwElements);
		// The first four bytes of the record carry the element count, which the server reads back
		// as dwLength.
		memcpy(record.data(), &dwElements, sizeof(dwElements));
		std::vector<unsigned char> input = Pattern(dwBytes, dwElements + 1);
		bool bServerOk = false;
		// Each round builds a new server channel on the same port just after the last one closed
		// first. That puts the old connection in TIME_WAIT, and the bind must still succeed.
		ServerThread server(port.wPort, [&](classTCPIPChannel &channel) {
			unsigned char got[40];
			if (channel.ReceiveData(got, 40) != ecAPIFunctionSuccessful)
				return;
			apiDWORD dwLength;
			memcpy(&dwLength, got, sizeof(dwLength));
			std::vector<unsigned char> vector(dwLength * 8);
			if (channel.ReceiveData(vector.data(), dwLength * 8) != ecAPIFunctionSuccessful)
				return;
			for (unsigned char &b : vector)
				b ^= 0xFF;
			if (channel.SendData(vector.data(), dwLength * 8) != ecAPIFunctionSuccessful)
				return;
			unsigned char ucAcknowledgement = 0;
			// bServerOk is set only here, so any early return above leaves it false.
			bServerOk = channel.ReceiveData(&ucAcknowledgement, 1) == ecAPIFunctionSuccessful &&
						ucAcknowledgement == 1 && channel.bChannelError == 0;
		});
		std::unique_ptr<classTCPIPChannel> client = ClientWhenListening(port.wPort);
		ASSERT_NE(client, nullptr) << dwElements;
		std::vector<unsigned char> output(dwBytes, 0);
		unsigned char ucAcknowledgement = 1;
		EXPECT_EQ(client->SendData(record.data(), 40), ecAPIFunctionSuccessful);
		EXPECT_EQ(client->SendData(input.data(), dwBytes), ecAPIFunctionSuccessful);
		EXPECT_EQ(client->ReceiveData(output.data(), dwBytes), ecAPIFunctionSuccessful);
		EXPECT_EQ(client->SendData(&ucAcknowledgement, 1), ecAPIFunctionSuccessful);
		// Joining first means the server channel has been destroyed before the next receive, which
		// must therefore fail.
		server.Join();
		// The server end has closed: nothing more arrives.
		EXPECT_EQ(client->ReceiveData(&ucAcknowledgement, 1), ecAPIFunctionFailed);
		// Closing the client before the next round ends this connection before a new server binds
		// the port.
		client.reset();
		EXPECT_TRUE(bServerOk) << dwElements;
		for (apiDWORD i = 0; i < dwBytes; ++i)
			ASSERT_EQ(output[i], input[i] ^ 0xFF) << dwElements << " at " << i;
	}
}
