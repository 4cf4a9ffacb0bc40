/*
 * Hostile and broken peers against both generated servers that serve the
 * data exchange (the target server in simulation mode and the host server),
 * each in a private network: lengths whose byte count wraps or whose bytes
 * are swapped, records and vectors trickled in, peers that leave at every
 * stage of a transfer, peers that never acknowledge or never read, and
 * bursts of connections. After each the server lives and serves the next
 * client its own bytes. Then the target's configuration port: peers that
 * leave or fall silent at the hailing record or in a part, and a
 * configuration trickled in.
 */
#include "soakpeers.h"

#include <support/testfiles.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace
{
using namespace soakpeers;

/* True while the process runs (a crashed server is gone or a zombie). */
bool Alive(pid_t pid)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
	std::string szStat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	std::size_t paren = szStat.rfind(')');
	return paren != std::string::npos && paren + 2 < szStat.size() && szStat[paren + 2] != 'Z';
}

/* Waits (bounded) until no connection to the port of this network is
 * waiting to be accepted, open or waiting for its server to close: a server
 * that has dealt with all its peers. */
bool PortQuiet(uint16_t wPort)
{
	for (int i = 0; i < 3000; ++i)
	{
		bool bQuiet = true;
		std::ifstream in("/proc/self/net/tcp");
		std::string szLine;
		std::getline(in, szLine);
		while (bQuiet && std::getline(in, szLine))
		{
			std::istringstream fields(szLine);
			std::string szSlot, szLocal, szRemote, szState;
			fields >> szSlot >> szLocal >> szRemote >> szState;
			std::size_t colon = szLocal.find(':');
			bool bOurs = colon != std::string::npos && std::stoul(szLocal.substr(colon + 1), nullptr, 16) == wPort;
			/* established, syn received, close wait */
			bQuiet = !(bOurs && (szState == "01" || szState == "03" || szState == "08"));
		}
		if (bQuiet)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return false;
}

std::size_t Count(const std::string &s, const std::string &szPart)
{
	std::size_t n = 0;
	for (std::size_t i = s.find(szPart); i != std::string::npos; i = s.find(szPart, i + szPart.size()))
		++n;
	return n;
}

/* Reads what the server still sends until it closes; false when it did not
 * close within 30 seconds (or went silent for the socket's receive limit). */
bool DrainUntilClosed(int s)
{
	char buffer[65536];
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (std::chrono::steady_clock::now() < deadline)
	{
		ssize_t got = ReceiveSome(s, buffer, sizeof(buffer));
		if (got == 0)
			return true;
		if (got < 0)
			return false;
	}
	return false;
}

class HostilePeers : public testfiles::TempDirTest, public ::testing::WithParamInterface<const structServerKind *>
{
protected:
	void SetUp() override
	{
		std::string szWhy;
		if (!PrivateNetwork(&szWhy))
			GTEST_SKIP() << szWhy;
		ptrServer = StartServer(Kind(), dir, &at);
		ASSERT_TRUE(ptrServer);
	}

	void TearDown() override
	{
		if (!ptrServer)
			return;
		/* Whatever happened, the server lives on one listener: the target's
		 * configuration server started once and never failed to accept. */
		EXPECT_TRUE(Alive(ptrServer->Pid()));
		const std::string &szOutput = ptrServer->Output();
		if (&Kind() == &TargetServer())
		{
			EXPECT_EQ(Count(szOutput, "Configuration Server Started"), 1u) << szOutput;
			EXPECT_EQ(Count(szOutput, "Could not accept connection."), 0u) << szOutput;
		}
		EXPECT_EQ(Count(szOutput, "ERROR"), 0u) << szOutput;
		ptrServer->Stop();
	}

	const structServerKind &Kind() const { return *GetParam(); }

	/* The next ordinary client gets its own bytes back; a fatal failure
	 * that the caller passes on with ASSERT_NO_FATAL_FAILURE. */
	void AssertServed(unsigned uSeed, std::size_t n = 100)
	{
		std::vector<double> in = Values(n, uSeed);
		ASSERT_EQ(OutcomeName(TransferRetrying(in)), std::string("served")) << ptrServer->Output();
	}

	std::unique_ptr<Server> ptrServer;
	std::size_t at = 0;
};

/* Lengths beyond the vectors whose byte count L * 8 wraps 32 bits to a small
 * number (so a server that trusted the product would take and answer that
 * many bytes), or that are small lengths in the other byte order. */
TEST_P(HostilePeers, WrappingAndSwappedLengthsAreRefusedBeforeAnyVectorByte)
{
	const uint32_t lengths[] = {
		0x20000800u,		 /* 16384 bytes, which the vectors would hold */
		0x20004000u,		 /* 131072 bytes: the target's whole vector */
		0x20010000u,		 /* 524288 bytes: the host's whole vector */
		0x40000000u,		 /* 0 bytes */
		0x60000010u,		 /* 128 bytes */
		0x80000000u,		 /* 0 bytes */
		0xE0000400u,		 /* 8192 bytes */
		ByteSwapped(16384), /* 0x00400000 */
		ByteSwapped(1),		 /* 0x01000000 */
		ByteSwapped(513),	 /* 0x01020000 */
	};
	unsigned uSeed = 1;
	for (uint32_t dwLength : lengths)
	{
		SCOPED_TRACE(dwLength);
		uint32_t dwWrapped = static_cast<uint32_t>(dwLength * sizeof(double));
		std::vector<uint8_t> theBytes(std::min<uint32_t>(dwWrapped, 1 << 20), 0x3C);
		structRecord r = Record(dwLength);
		int s = Connect(wDataPort);
		ASSERT_GE(s, 0);
		ASSERT_TRUE(SendAll(s, &r, sizeof(r)));
		/* The server may close before it has them all. */
		SendAll(s, theBytes.data(), theBytes.size());
		bool bClosed = ClosedByServer(s);
		close(s);
		ASSERT_TRUE(bClosed) << ptrServer->Output();
		ASSERT_TRUE(ptrServer->WaitFor(Kind().pfnRefusal(dwLength), &at)) << ptrServer->Output();
		ASSERT_NO_FATAL_FAILURE(AssertServed(uSeed++));
	}
}

struct structTrickle
{
	const char *szLabel;
	uint32_t dwLength;		/* elements; 0: the server's whole vector */
	std::size_t nRecordPiece; /* the record in pieces of this many bytes */
	std::size_t nVectorPiece; /* the vector likewise */
	int iPauseMs;			  /* after each piece */
	int iAckDelayMs;		  /* before the acknowledgement */
	std::size_t nReadPiece;	  /* the output read this many bytes at a time (0: at once) */
};

/* Each piece waits well below the channel's two-second limit, so the
 * transfer is slow but whole. */
TEST_P(HostilePeers, TrickledTransfersComeBackWhole)
{
	const structTrickle trickles[] = {
		{"the record a byte at a time", 256, 1, 1 << 20, 3, 0, 0},
		{"the vector a byte at a time", 48, 40, 1, 1, 0, 0},
		{"pieces that split the elements", 300, 7, 13, 2, 0, 0},
		{"a late acknowledgement", 64, 40, 1 << 20, 0, 800, 0},
		{"the whole vector, read slowly through a small window", 0, 40, 1 << 20, 0, 0, 2000},
	};
	unsigned uSeed = 100;
	for (const structTrickle &t : trickles)
	{
		SCOPED_TRACE(t.szLabel);
		uint32_t dwLength = t.dwLength == 0 ? Kind().dwCapacity : t.dwLength;
		std::vector<double> in = Values(dwLength, uSeed++), out(dwLength);
		/* A small receive window makes the server's sends wait for the reader. */
		int s = ConnectWithWindow(t.nReadPiece != 0 ? 4096 : 0);
		ASSERT_GE(s, 0);
		structRecord r = Record(dwLength);
		auto pause = std::chrono::milliseconds(t.iPauseMs);
		ASSERT_TRUE(Trickle(s, &r, sizeof(r), t.nRecordPiece, pause));
		ASSERT_TRUE(Trickle(s, in.data(), in.size() * sizeof(double), t.nVectorPiece, pause));
		char *ptrOut = reinterpret_cast<char *>(out.data());
		std::size_t nWanted = out.size() * sizeof(double), nGot = 0;
		while (nGot < nWanted)
		{
			std::size_t nPiece = t.nReadPiece == 0 ? nWanted - nGot : std::min(t.nReadPiece, nWanted - nGot);
			ssize_t got = ReceiveSome(s, ptrOut + nGot, nPiece);
			if (got <= 0)
				break;
			nGot += static_cast<std::size_t>(got);
			if (t.nReadPiece != 0)
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
		}
		ASSERT_EQ(nGot, nWanted);
		EXPECT_TRUE(memcmp(in.data(), out.data(), nWanted) == 0);
		std::this_thread::sleep_for(std::chrono::milliseconds(t.iAckDelayMs));
		uint8_t ucAck = 1;
		bool bClosed = SendAll(s, &ucAck, 1) && ClosedByServer(s);
		close(s);
		ASSERT_TRUE(bClosed) << "the acknowledged transfer was not closed\n" << ptrServer->Output();
	}
	ASSERT_NO_FATAL_FAILURE(AssertServed(uSeed));
	EXPECT_EQ(Count(ptrServer->Output(), "WARNING"), 0u);
}

struct structEarlyClose
{
	const char *szStage;
	uint32_t dwLength;	 /* elements; 0: the server's whole vector */
	long lwSent;		 /* bytes of record and vector sent; -1: all */
	std::size_t nRead;	 /* output bytes read before leaving */
	bool bAcknowledge; /* the acknowledgement sent before leaving */
};

/* A peer leaves (an orderly close, or a reset) at each stage of a transfer. */
TEST_P(HostilePeers, PeersThatLeaveAtAnyStageAreDropped)
{
	const long lwRecord = sizeof(structRecord);
	const structEarlyClose stages[] = {
		{"before the record", 512, 0, 0, false},
		{"after a byte of the record", 512, 1, 0, false},
		{"one byte short of the record", 512, lwRecord - 1, 0, false},
		{"after the record", 512, lwRecord, 0, false},
		{"half way through the vector", 512, lwRecord + 2048, 0, false},
		{"one byte short of the vector", 512, lwRecord + 4095, 0, false},
		{"before reading the output", 512, -1, 0, false},
		{"part way through the output", 512, -1, 1000, false},
		{"part way through a whole vector of output", 0, -1, 1000, false},
		{"before the acknowledgement", 512, -1, 4096, false},
		{"after the acknowledgement, before the server closes", 512, -1, 4096, true},
	};
	unsigned uSeed = 200;
	for (bool bReset : {false, true})
		for (const structEarlyClose &e : stages)
		{
			SCOPED_TRACE(std::string(e.szStage) + (bReset ? ", reset" : ", closed"));
			uint32_t dwLength = e.dwLength == 0 ? Kind().dwCapacity : e.dwLength;
			std::vector<double> in = Values(dwLength, uSeed++);
			std::vector<uint8_t> theRequest(sizeof(structRecord) + in.size() * sizeof(double));
			structRecord r = Record(dwLength);
			memcpy(theRequest.data(), &r, sizeof(r));
			memcpy(theRequest.data() + sizeof(r), in.data(), in.size() * sizeof(double));
			std::size_t nSent = e.lwSent < 0 ? theRequest.size() : static_cast<std::size_t>(e.lwSent);
			int s = Connect(wDataPort);
			ASSERT_GE(s, 0);
			ASSERT_TRUE(SendAll(s, theRequest.data(), nSent));
			std::vector<uint8_t> theOutput(e.nRead);
			ASSERT_TRUE(ReceiveAll(s, theOutput.data(), e.nRead));
			EXPECT_TRUE(e.nRead == 0 || memcmp(theOutput.data(), in.data(), e.nRead) == 0);
			uint8_t ucAck = 1;
			if (e.bAcknowledge)
			{
				ASSERT_TRUE(SendAll(s, &ucAck, 1));
			}
			if (bReset)
				Reset(s);
			else
				close(s);
			ASSERT_NO_FATAL_FAILURE(AssertServed(uSeed++));
		}
	EXPECT_EQ(Count(ptrServer->Output(), "WARNING"), 0u);
}

/* A peer that takes its output but never acknowledges, or never reads it,
 * holds the server only until a transfer runs out of time; a client that
 * comes meanwhile is served after it. */
TEST_P(HostilePeers, APeerThatNeverAcknowledgesHoldsTheServerOnlyForTheChannelLimit)
{
	for (bool bReads : {true, false})
	{
		SCOPED_TRACE(bReads ? "reads, never acknowledges" : "never reads");
		uint32_t dwLength = bReads ? 256 : Kind().dwCapacity;
		std::vector<double> in = Values(dwLength, bReads ? 1 : 2);
		int s = ConnectWithWindow(bReads ? 0 : 4096);
		ASSERT_GE(s, 0);
		structRecord r = Record(dwLength);
		ASSERT_TRUE(SendAll(s, &r, sizeof(r)) && SendAll(s, in.data(), in.size() * sizeof(double)));
		if (bReads)
		{
			std::vector<double> out(dwLength);
			ASSERT_TRUE(ReceiveAll(s, out.data(), out.size() * sizeof(double)));
			EXPECT_EQ(out, in);
		}
		/* Another client comes while the first one stalls. */
		std::vector<double> theOther = Values(64, 3);
		enOutcome ecOther = TransferRetrying(theOther);
		if (ecOther != ecServed)
			close(s);
		ASSERT_STREQ(OutcomeName(ecOther), "served") << ptrServer->Output();
		/* The stalled peer finds its connection closed by the server. */
		bool bClosed = DrainUntilClosed(s);
		close(s);
		ASSERT_TRUE(bClosed) << "the stalled peer was not dropped\n" << ptrServer->Output();
	}
	ASSERT_NO_FATAL_FAILURE(AssertServed(4));
}

/* Fifty clients at once, with ten more that connect and leave at once:
 * every one of the fifty is served its own bytes in the end (a client the
 * host server has not taken yet is refused while it renews its listener, and
 * tries again); none gets part of an output or another's bytes; the
 * server's descriptors are back where they were. */
TEST_P(HostilePeers, ABurstOfConnectionsIsServedWhole)
{
	const unsigned kClients = 50, kLeavers = 10;
	ASSERT_NO_FATAL_FAILURE(AssertServed(1));
	/* Counted with the listener up, as after the burst: the host server
	 * makes its next listener only after the last client has seen its close. */
	ASSERT_TRUE(WaitListening(wDataPort));
	structResources before = Resources(ptrServer->Pid());

	std::mutex lock;
	std::condition_variable go;
	bool bGo = false;
	std::vector<enOutcome> outcomes(kClients, ecDamaged);
	std::vector<unsigned> refusals(kClients, 0);
	std::vector<std::thread> threads;
	for (unsigned i = 0; i < kClients + kLeavers; ++i)
		threads.emplace_back([&, i] {
			{
				std::unique_lock<std::mutex> guard(lock);
				go.wait(guard, [&] { return bGo; });
			}
			if (i >= kClients)
			{
				int s = Connect(wDataPort, nullptr, 0);
				if (s >= 0)
					(i % 2 == 0) ? Reset(s) : static_cast<void>(close(s));
				return;
			}
			std::vector<double> in = Values((i * 131) % 700 + 1, 1000 + i);
			outcomes[i] = TransferRetrying(in, &refusals[i]);
		});
	{
		std::lock_guard<std::mutex> guard(lock);
		bGo = true;
	}
	go.notify_all();
	for (std::thread &t : threads)
		t.join();

	unsigned uRefusals = 0;
	for (unsigned i = 0; i < kClients; ++i)
	{
		EXPECT_STREQ(OutcomeName(outcomes[i]), "served") << "client " << i;
		uRefusals += refusals[i];
	}
	std::cout << kClients << " clients served after " << uRefusals << " refusals\n";
	ptrServer->Output();
	ASSERT_NO_FATAL_FAILURE(AssertServed(2));
	WaitListening(wDataPort);
	EXPECT_EQ(Resources(ptrServer->Pid()).lwDescriptors, before.lwDescriptors);
}

/* The configuration port of the target server (simulation build): peers
 * that leave or fall silent at the hailing record or in the bitstream, and
 * a big-endian sender's record; each is dropped without a reconfiguration
 * while the data port serves on, and a configuration trickled in piece by
 * piece is installed whole. */
class ConfigurationPeers : public testfiles::TempDirTest
{
protected:
	void SetUp() override
	{
		std::string szWhy;
		if (!PrivateNetwork(&szWhy))
			GTEST_SKIP() << szWhy;
		ptrServer = StartServer(TargetServer(), dir, &at);
		ASSERT_TRUE(ptrServer);
	}

	/* The 20-byte hailing record in this host's order (the server's). */
	static std::vector<uint8_t> Hailing(uint32_t dwBitstreamSize, uint32_t dwBitstreamSum, uint32_t dwModuleSize,
										uint32_t dwModuleSum)
	{
		std::vector<uint8_t> theRecord(20, 0);
		uint32_t fields[4] = {dwBitstreamSize, dwBitstreamSum, dwModuleSize, dwModuleSum};
		memcpy(theRecord.data() + 4, fields, sizeof(fields));
		return theRecord;
	}

	std::unique_ptr<Server> ptrServer;
	std::size_t at = 0;
};

struct structConfigurationPeer
{
	const char *szLabel;
	std::vector<uint8_t> theBytes; /* what the peer sends */
	bool bSilent;				   /* stays and says nothing more; else leaves */
	bool bReset;				   /* leaves with a reset */
	const char *szLine;			   /* what the server says of it, after the inbound line */
};

TEST_F(ConfigurationPeers, PeersThatLeaveOrFallSilentChangeNothing)
{
	std::vector<uint8_t> theHailing = Hailing(1000, 1000 * 0x11, 500, 500 * 0x22);
	std::vector<uint8_t> thePartBitstream = theHailing;
	thePartBitstream.resize(20 + 300, 0x11);
	const structConfigurationPeer peers[] = {
		{"no hailing record", {}, false, false, ""},
		{"no hailing record, reset", {}, false, true, ""},
		{"half a hailing record", std::vector<uint8_t>(theHailing.begin(), theHailing.begin() + 10), false, false, ""},
		{"one byte short of the hailing record, reset",
		 std::vector<uint8_t>(theHailing.begin(), theHailing.begin() + 19), false, true, ""},
		{"the hailing record alone", theHailing, false, false,
		 "\nALERT :: Hailing Message Accepted\nReceiving Data to File 1000\nData Received\n"
		 "ERROR :: Did not receive bitstream.\nReceiving Data to File 500\nData Received\n"
		 "ERROR :: Did not receive module.\n"},
		{"a big-endian sender's record", Hailing(ByteSwapped(1000), 0, ByteSwapped(500), 0), false, false,
		 "ERROR :: Configuration part larger than 67108864 bytes refused.\n"},
		{"silent after connecting", {}, true, false, ""},
		{"silent in the bitstream", thePartBitstream, true, false, "Receiving Data to File 1000\n"},
	};
	unsigned uSeed = 300;
	for (const structConfigurationPeer &p : peers)
	{
		SCOPED_TRACE(p.szLabel);
		std::size_t from = at;
		int s = Connect(wConfigurationPort);
		ASSERT_GE(s, 0);
		ASSERT_TRUE(SendAll(s, p.theBytes.data(), p.theBytes.size()));
		if (p.bSilent)
		{
			/* The data port serves while the configuration server waits. */
			std::vector<double> in = Values(512, uSeed++), out;
			bool bServed = Transfer(in, &out) && out == in;
			bool bClosed = bServed && ClosedByServer(s);
			close(s);
			ASSERT_TRUE(bServed) << "the data port did not serve\n" << ptrServer->Output().substr(from);
			ASSERT_TRUE(bClosed) << "the silent peer was not dropped\n" << ptrServer->Output().substr(from);
		}
		else if (p.bReset)
			Reset(s);
		else
			close(s);
		ASSERT_TRUE(ptrServer->WaitFor(p.szLine, &at)) << ptrServer->Output().substr(from);
		ASSERT_TRUE(PortQuiet(wConfigurationPort)) << ptrServer->Output().substr(from);
		std::vector<double> in = Values(300, uSeed++), out;
		ASSERT_TRUE(Transfer(in, &out) && out == in) << ptrServer->Output().substr(from);
		std::string szSince = ptrServer->Output().substr(from);
		EXPECT_EQ(szSince.find("Application Shutdown"), std::string::npos) << szSince;
		EXPECT_FALSE(std::filesystem::exists(Path("temptavbitstream.bit")));
		EXPECT_FALSE(std::filesystem::exists(Path("temptavbitstream.bit.part")));
	}
	EXPECT_EQ(Count(ptrServer->Output(), "Configuration Server Started"), 1u);
	EXPECT_EQ(Count(ptrServer->Output(), "from 0.0.0.0"), 0u) << ptrServer->Output();
}

/* A peer that connects while another holds the configuration server, and
 * resets its connection while it waits to be accepted: the server finds it
 * gone and turns it away without naming an address it does not know. */
TEST_F(ConfigurationPeers, APeerThatResetsBeforeItIsAcceptedIsNotNamed)
{
	int sHolder = Connect(wConfigurationPort);
	ASSERT_GE(sHolder, 0);
	ASSERT_TRUE(ptrServer->WaitFor("\nALERT :: Inbound TAV Configuration Request Message detected.\n", &at));
	int sGone = Connect(wConfigurationPort);
	ASSERT_GE(sGone, 0);
	Reset(sGone);
	bool bClosed = ClosedByServer(sHolder);
	close(sHolder);
	ASSERT_TRUE(bClosed) << "the holder was not dropped\n" << ptrServer->Output();
	ASSERT_TRUE(ptrServer->WaitFor("WARNING :: Configuration request from unknown refused.\n", &at)) << ptrServer->Output();
	ASSERT_TRUE(PortQuiet(wConfigurationPort)) << ptrServer->Output();
	EXPECT_EQ(Count(ptrServer->Output(), "from 0.0.0.0"), 0u) << ptrServer->Output();
	std::vector<double> in = Values(64, 9), out;
	EXPECT_TRUE(Transfer(in, &out) && out == in);
}

TEST_F(ConfigurationPeers, ATrickledConfigurationIsInstalledWhole)
{
	std::vector<double> noise = Values(400, 7);
	std::vector<uint8_t> theBitstream(reinterpret_cast<uint8_t *>(noise.data()),
									  reinterpret_cast<uint8_t *>(noise.data()) + noise.size() * sizeof(double));
	std::vector<uint8_t> theModule = testfiles::ReadBytes(RECONFIGURATION_MODULE);
	std::vector<uint8_t> theHailing =
		Hailing(uint32_t(theBitstream.size()), ByteSum(theBitstream), uint32_t(theModule.size()), ByteSum(theModule));
	int s = Connect(wConfigurationPort);
	ASSERT_GE(s, 0);
	auto pause = std::chrono::milliseconds(2);
	/* Pieces that straddle the record's end, the parts' chunks and the part boundary. */
	ASSERT_TRUE(Trickle(s, theHailing.data(), theHailing.size(), 1, pause));
	ASSERT_TRUE(Trickle(s, theBitstream.data(), theBitstream.size(), 97, pause));
	ASSERT_TRUE(Trickle(s, theModule.data(), theModule.size(), 4093, pause));
	/* The server closes once it has reconfigured, a few seconds on a loaded machine. */
	timeval limit = {60, 0};
	setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
	bool bClosed = ClosedByServer(s);
	close(s);
	ASSERT_TRUE(bClosed) << "the server did not take the configuration and close\n" << ptrServer->Output();
	for (const char *szLine : {"\nALERT :: Hailing Message Accepted\n", "Data Received\nALERT :: Received bitstream.\n",
							   "Data Received\nALERT :: Received module.\n", "reconfigurationmodule :: loaded\n",
							   "\nALERT :: Configuration Server Started.\n"})
		ASSERT_TRUE(ptrServer->WaitFor(szLine, &at)) << "missing: " << szLine << "\n" << ptrServer->Output();
	EXPECT_EQ(testfiles::ReadBytes(Path("temptavbitstream.bit")), theBitstream);
	EXPECT_EQ(testfiles::ReadBytes(Path("temptavmodule.out")), theModule);
	std::vector<double> in = Values(16384, 8), out;
	EXPECT_TRUE(Transfer(in, &out) && out == in);
}

INSTANTIATE_TEST_SUITE_P(Servers, HostilePeers, ::testing::Values(&TargetServer(), &HostServer()),
						 [](const ::testing::TestParamInfo<const structServerKind *> &info) {
							 return std::string(info.param->szName);
						 });
} // namespace
