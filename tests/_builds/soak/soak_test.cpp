/*
 * Soak: ten thousand transfers one after another against each server, after
 * which its descriptors, threads and resident memory are where they were;
 * and the target server on the simulated board reconfigured with tavconfigure
 * again and again while data clients keep coming, every accepted transfer
 * returning its own bytes.
 */
#include "soakpeers.h"

#include <support/testfiles.h>

#include <simfpga.h>
#include <simfpgaimage.h>
#include <vxsimboard.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace
{
using namespace soakpeers;

const unsigned kWarmUp = 500;
const unsigned kTransfers = 10000;
/* Resident memory may end this much above its baseline, for allocator
 * bookkeeping that settles in whole pages; a leak of 100 bytes a transfer
 * would be four times as much. */
const long kResidentToleranceKiB = 256;

bool operator==(const structResources &a, const structResources &b)
{
	return a.lwDescriptors == b.lwDescriptors && a.lwThreads == b.lwThreads;
}

/* Descriptors, threads and resident memory of a server idle between two
 * clients (its listener up, no connection open, no task winding down): the
 * same descriptors and threads read five times in a row, 50 ms apart
 * (bounded). */
structResources IdleResources(Server &theServer)
{
	theServer.Output(); /* a server blocked on a full console pipe is not idle */
	WaitListening(wDataPort, 10);
	structResources r = Resources(theServer.Pid());
	for (int iSame = 0, i = 0; iSame < 5 && i < 100; ++i)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
		structResources now = Resources(theServer.Pid());
		iSame = now == r ? iSame + 1 : 0;
		r = now;
	}
	return r;
}

class Soak : public testfiles::TempDirTest, public ::testing::WithParamInterface<const structServerKind *>
{
protected:
	void SetUp() override
	{
		std::string szWhy;
		if (!PrivateNetwork(&szWhy))
			GTEST_SKIP() << szWhy;
	}
};

TEST_P(Soak, TenThousandTransfersLeaveNothingBehind)
{
	const structServerKind &kind = *GetParam();
	std::size_t at = 0;
	std::unique_ptr<Server> ptrServer = StartServer(kind, dir, &at, {MeasuringAsanOptions()});
	ASSERT_TRUE(ptrServer);

	/* Small vectors of every length up to 16 elements, each with values of
	 * its own, until the first that fails. */
	unsigned uFailures = 0, uNumber = 0;
	auto Run = [&](unsigned n) {
		for (unsigned i = 0; i < n && uFailures == 0; ++i, ++uNumber)
		{
			std::vector<double> in = Values(uNumber % 17, uNumber), out;
			if (!Transfer(in, &out) || out != in)
			{
				++uFailures;
				ADD_FAILURE() << "transfer " << uNumber << " of " << in.size() << " elements failed";
			}
			if (uNumber % 64 == 0)
				ptrServer->Output();
		}
	};
	Run(kWarmUp);
	ASSERT_EQ(uFailures, 0u);
	structResources before = IdleResources(*ptrServer);
	Run(kTransfers);
	ASSERT_EQ(uFailures, 0u);
	structResources after = IdleResources(*ptrServer);
	std::cout << "after " << kWarmUp << " transfers: " << before << "\nafter " << kTransfers << " more: " << after
			  << "\n";
	EXPECT_EQ(after.lwDescriptors, before.lwDescriptors);
	EXPECT_EQ(after.lwThreads, before.lwThreads);
	EXPECT_LE(after.lwResidentKiB, before.lwResidentKiB + kResidentToleranceKiB);
	EXPECT_EQ(ptrServer->Output().find("WARNING"), std::string::npos) << ptrServer->Output().substr(0, 2000);
}

/* How long one reconfiguration may take: tavconfigure waits as long for the
 * server to close. The bitstream is played over JTAG, a few seconds on a
 * loaded machine under the sanitizers; a server that never closes fails the
 * test after this, well within ctest's limit. */
const int kReconfigurationSeconds = 60;
/* How long a data client waits for its answer: well beyond the sender's
 * wait, since it may have come before the request did, and on a heavily
 * loaded machine a transfer has gone unanswered for two minutes. A test
 * that ends early cuts the clients short, so this costs it nothing. */
const int kClientPatienceSeconds = 360;
/* How long the data clients keep coming at most: a transfer's patience, the
 * test's reconfigurations and the transfers between them. */
const int kClientSeconds = kClientPatienceSeconds + 6 * kReconfigurationSeconds;

/* Runs tavconfigure for the data port 4000 with the two files, the server's
 * console read meanwhile; its exit status, or -1 when it did not end within
 * its own time limit and a margin. */
int SendWithTavconfigure(Server &theServer, const std::string &szBitstream, const std::string &szModule,
						 const std::string &szLog)
{
	return RunSender({TAVCONFIGURE_EXECUTABLE, "-t", std::to_string(kReconfigurationSeconds), "127.0.0.1", "4000",
					  szBitstream, szModule},
					 szLog, theServer, kReconfigurationSeconds + 15);
}

/* The stream that clears the FPGA (JPROGRAM) and loads the image over JTAG. */
std::vector<uint8_t> ConfigurationStream(const std::vector<uint8_t> &theImage)
{
	board::simfpga::JbacStream s;
	s.State(1).EndIr(0).EndDr(0).RunTest(0);
	s.Sir(board::simfpga::kIrLength, {board::simfpga::kJPROGRAM}).RunTest(64);
	s.Bytes(board::simfpga::MakeJtagConfigurationStream(theImage));
	return s.vecBytes;
}

/* Data clients that transfer one vector after another until told to stop
 * (and at most for a bounded time), each outcome counted; they can be held
 * between two transfers. A test that ends early cuts their transfers short. */
class DataClients
{
public:
	explicit DataClients(unsigned uClients)
	{
		for (unsigned i = 0; i < uClients; ++i)
			threads.emplace_back([this, i] { Run(i); });
	}
	~DataClients()
	{
		bStop = true;
		open.Cut();
		Stop();
	}

	/* The transfers under way are finished. */
	void Stop()
	{
		bStop = true;
		Resume();
		for (std::thread &t : threads)
			if (t.joinable())
				t.join();
	}

	/* Holds every client after its current transfer; false when they did not all stop within the bound. */
	bool Hold()
	{
		std::unique_lock<std::mutex> guard(lock);
		bHeld = true;
		return changed.wait_for(guard, std::chrono::seconds(kClientPatienceSeconds), [this] { return uBusy == 0; });
	}

	void Resume()
	{
		std::lock_guard<std::mutex> guard(lock);
		bHeld = false;
		changed.notify_all();
	}

	std::atomic<unsigned> served{0}, refused{0}, damaged{0};

private:
	void Run(unsigned uClient)
	{
		auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kClientSeconds);
		for (unsigned n = 0; !bStop && std::chrono::steady_clock::now() < deadline; ++n)
		{
			{
				std::unique_lock<std::mutex> guard(lock);
				changed.wait_for(guard, std::chrono::seconds(60), [this] { return !bHeld; });
				++uBusy;
			}
			unsigned uSeed = uClient * 1000003u + n;
			std::vector<double> in = Values(1 + uSeed % 2048, uSeed);
			/* A client may wait out a whole reconfiguration in the backlog. */
			switch (TryTransfer(in, kClientPatienceSeconds, &open))
			{
			case ecServed: ++served; break;
			case ecRefused: ++refused; break;
			case ecDamaged: ++damaged; break;
			}
			std::lock_guard<std::mutex> guard(lock);
			--uBusy;
			changed.notify_all();
		}
	}

	std::atomic<bool> bStop{false};
	OpenTransfers open;
	std::mutex lock;
	std::condition_variable changed;
	bool bHeld = false;
	unsigned uBusy = 0;
	std::vector<std::thread> threads;
};

/* Waits (at most 30 seconds) until the clients have been served `n` more
 * times, reading the server's console meanwhile. */
bool ServedMore(Server &theServer, DataClients &theClients, unsigned n)
{
	unsigned uFrom = theClients.served;
	Deadline deadline = After(30);
	while (theClients.served < uFrom + n && MillisecondsLeft(deadline) > 0)
	{
		theServer.Output();
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return theClients.served >= uFrom + n;
}

std::string Outcomes(const DataClients &theClients)
{
	return std::to_string(theClients.served) + " transfers served, " + std::to_string(theClients.refused) +
		   " refused, " + std::to_string(theClients.damaged) + " damaged\n";
}

class ReconfigurationUnderLoad : public testfiles::TempDirTest
{
protected:
	void SetUp() override
	{
		std::string szWhy;
		if (!PrivateNetwork(&szWhy))
			GTEST_SKIP() << szWhy;
	}

	/* One configuration through tavconfigure, every step of it on the
	 * console; fails fatally at the first step that does not come. */
	void Reconfigure(unsigned uRound)
	{
		std::vector<uint8_t> theImage = board::simfpga::MakeImage(board::simfpga::MakePayload(1000 + 300 * uRound, uRound));
		testfiles::WriteFile(Path("sent.bit"), ConfigurationStream(theImage));
		testfiles::WriteFile(Path("sent.out"), testfiles::ReadBytes(RECONFIGURATION_MODULE));
		std::size_t from = at;
		ASSERT_EQ(SendWithTavconfigure(*ptrServer, Path("sent.bit"), Path("sent.out"), Path("sender.log")), 0)
			<< "round " << uRound << ", sender:\n" << testfiles::ReadFile(Path("sender.log")) << "\noutput:\n"
			<< ptrServer->Output().substr(from);
		// Line by line: the respawned data task's pinwheel may fall between two
		// lines of the configuration server while the clients keep coming.
		for (const char *szLine : {"ALERT :: Hailing Message Accepted\n", "Application Shutdown\n", "Resources freed\n",
								   "Reloading bitstream\n", "Bitstream loaded\n", "reloading module\n",
								   "reconfigurationmodule :: loaded\n", "module reloaded\n",
								   "Respawning application in ...\n", "ALERT :: Configuration Server Started.\n",
								   "Listening to 127.0.0.1 on configuration port 4001\n"})
			ASSERT_TRUE(ptrServer->WaitFor(szLine, &at)) << "missing: " << szLine << "\n" << ptrServer->Output();
		structVxsimBoardDump theDump;
		ASSERT_TRUE(ReadVxsimBoardDump(Path("board.dump"), &theDump));
		EXPECT_EQ(theDump.configurations, uRound);
		EXPECT_EQ(theDump.loaded, 1u);
		EXPECT_TRUE(theDump.bytes == theImage) << "round " << uRound;
	}

	std::unique_ptr<Server> ptrServer;
	std::size_t at = 0;
};

/* The board's target server is reconfigured four times while three clients
 * keep transferring: each waits through a reconfiguration in the listener's
 * backlog (the listener is handed from data task to data task) and gets its
 * own bytes; none is refused or damaged. After the first reconfiguration
 * (which ends the first data task, in main's thread) the descriptors and
 * threads stay as they were. */
TEST_F(ReconfigurationUnderLoad, EveryTransferReturnsItsBytes)
{
	ptrServer.reset(new Server(CORVALE_SERVER_BOARD, dir, {"VXSIM_BOARD_DUMP=" + Path("board.dump")}));
	ASSERT_TRUE(ptrServer->WaitFor("Listening to 127.0.0.1 on configuration port 4001\n", &at)) << ptrServer->Output();
	/* The line comes before the listener, and tavconfigure connects once. */
	ASSERT_TRUE(WaitListening(wConfigurationPort)) << ptrServer->Output();
	DataClients theClients(3);
	ASSERT_TRUE(ServedMore(*ptrServer, theClients, 20)) << Outcomes(theClients) << ptrServer->Output();
	ASSERT_NO_FATAL_FAILURE(Reconfigure(1));
	ASSERT_TRUE(ServedMore(*ptrServer, theClients, 20)) << Outcomes(theClients) << ptrServer->Output();
	ASSERT_TRUE(theClients.Hold()) << "the clients did not stop between two transfers";
	structResources before = IdleResources(*ptrServer);
	theClients.Resume();
	for (unsigned uRound = 2; uRound <= 4; ++uRound)
	{
		ASSERT_NO_FATAL_FAILURE(Reconfigure(uRound));
		ASSERT_TRUE(ServedMore(*ptrServer, theClients, 20))
			<< "round " << uRound << ": " << Outcomes(theClients) << ptrServer->Output();
	}
	theClients.Stop();
	std::cout << Outcomes(theClients);
	EXPECT_EQ(theClients.damaged, 0u);
	EXPECT_EQ(theClients.refused, 0u);
	structResources after = IdleResources(*ptrServer);
	EXPECT_EQ(after.lwDescriptors, before.lwDescriptors) << "before: " << before << "\nafter: " << after;
	EXPECT_EQ(after.lwThreads, before.lwThreads) << "before: " << before << "\nafter: " << after;
	const std::string &szOutput = ptrServer->Output();
	EXPECT_EQ(szOutput.find("ERROR"), std::string::npos) << szOutput;
	EXPECT_EQ(szOutput.find("WARNING"), std::string::npos) << szOutput;
}

INSTANTIATE_TEST_SUITE_P(Servers, Soak, ::testing::Values(&TargetServer(), &HostServer()),
						 [](const ::testing::TestParamInfo<const structServerKind *> &info) {
							 return std::string(info.param->szName);
						 });
} // namespace
