/*
 * The corvale project as its user completes it (the board's identifiers and
 * a configuration case for the engine), run on the simulated board: the
 * server finds the board over PCI, serves vectors, and a configuration
 * request plays its serial-vector stream into the FPGA through the engine's
 * delivery module, loads the module and respawns the data task.
 */
#include "serverprocess.h"

#include <support/testfiles.h>

#include <simfpga.h>
#include <simfpgaimage.h>
#include <vxsimboard.h>

#include <gtest/gtest.h>

#include <random>

namespace
{
using namespace serverprocess;

/* How long the sender waits for the server at each step, the longest being
 * the close after a configuration: the bitstream is played over JTAG, a few
 * seconds on a loaded machine under the sanitizers. A server that never
 * closes fails the test after this, well within ctest's limit. */
const int kConfigurationSeconds = 60;
/* How long the sender tool may run in all: its own waits and a margin. */
const int kSenderSeconds = kConfigurationSeconds + 15;

bool TransferWorks(std::size_t n, unsigned uSeed)
{
	std::mt19937_64 random(uSeed);
	std::vector<double> in(n), out;
	for (double &x : in)
		x = std::uniform_real_distribution<double>(-1.0, 1.0)(random);
	return Transfer(in, &out) && out.size() == n && (n == 0 || memcmp(in.data(), out.data(), n * sizeof(double)) == 0);
}

class BoardServer : public testfiles::TempDirTest
{
protected:
	void SetUp() override
	{
		std::string szWhy;
		if (!PrivateNetwork(&szWhy))
			GTEST_SKIP() << szWhy;
		ptrServer.reset(new Server(CORVALE_SERVER_BOARD, dir, {"VXSIM_BOARD_DUMP=" + Path("board.dump")}));
		ASSERT_TRUE(ptrServer->WaitFor(
			"corvale_serverapplication_vx\n\nALERT :: Configuration Server Started.\n"
			"Listening to 127.0.0.1 on configuration port 4001\n",
			&at))
			<< ptrServer->Output();
		/* The line comes before the listener, and the sender tool connects once. */
		ASSERT_TRUE(WaitListening(wConfigurationPort)) << ptrServer->Output();
	}

	std::string ReadLog() { return std::filesystem::exists(Path("sender.log")) ? testfiles::ReadFile(Path("sender.log")) : ""; }

	/* Sends the configuration, with the sender tool when it is built; true
	 * when the server took it and closed in time. */
	bool Send(const structConfiguration &c)
	{
#ifdef TAVCONFIGURE_EXECUTABLE
		testfiles::WriteFile(Path("sent.bit"), c.theBitstream);
		testfiles::WriteFile(Path("sent.out"), c.theModule);
		return RunSender({TAVCONFIGURE_EXECUTABLE, "-t", std::to_string(kConfigurationSeconds), "127.0.0.1", "4000",
						  Path("sent.bit"), Path("sent.out")},
						 Path("sender.log"), *ptrServer, kSenderSeconds) == 0;
#else
		return SendConfiguration(c, kConfigurationSeconds);
#endif
	}

	/* The stream that clears the FPGA (JPROGRAM) and loads the image over JTAG. */
	static std::vector<uint8_t> ReconfigurationStream(const std::vector<uint8_t> &theImage)
	{
		board::simfpga::JbacStream s;
		s.State(1).EndIr(0).EndDr(0).RunTest(0);
		s.Sir(board::simfpga::kIrLength, {board::simfpga::kJPROGRAM}).RunTest(64);
		s.Bytes(board::simfpga::MakeJtagConfigurationStream(theImage));
		return s.vecBytes;
	}

	/* Configures the FPGA with a fresh image; the dump the board wrote after
	 * in *ptrDump. Fails fatally at the first step that does not come. */
	void Reconfigure(const std::vector<uint8_t> &theImage, const std::string &szBitstreamLine,
					 structVxsimBoardDump *ptrDump)
	{
		structConfiguration c;
		c.theBitstream = ReconfigurationStream(theImage);
		c.theModule = testfiles::ReadBytes(RECONFIGURATION_MODULE);
		std::size_t from = at;
		ASSERT_TRUE(Send(c)) << "sender:\n" << ReadLog() << "\noutput:\n" << ptrServer->Output().substr(from);
		const std::string lines[] = {
			"\nALERT :: Hailing Message Accepted\n",
			"Application Shutdown\nResources freed\n",
			"\nReloading bitstream\n" + szBitstreamLine,
			"reloading module\n",
			"reconfigurationmodule :: loaded\nmodule reloaded\n",
			"\nALERT :: Configuration Server Shutdown.\nRespawning application.\nRespawning application in ...\n",
			"\nALERT :: Configuration Server Started.\nListening to 127.0.0.1 on configuration port 4001\n",
		};
		for (const std::string &szLine : lines)
			ASSERT_TRUE(ptrServer->WaitFor(szLine, &at)) << "missing: " << szLine << "\noutput:\n" << ptrServer->Output();
		ASSERT_TRUE(ReadVxsimBoardDump(Path("board.dump"), ptrDump));
	}

	std::unique_ptr<Server> ptrServer;
	std::size_t at = 0;
};

TEST_F(BoardServer, FindsTheBoardAndServesVectors)
{
	for (std::size_t n : {0u, 1u, 1024u, 16384u})
		ASSERT_TRUE(TransferWorks(n, unsigned(n))) << n;
	int s = Connect(wDataPort);
	ASSERT_GE(s, 0);
	structRecord r = Record(16385);
	ASSERT_TRUE(SendAll(s, &r, sizeof(r)));
	bool bClosed = ClosedByServer(s);
	close(s);
	ASSERT_TRUE(bClosed) << ptrServer->Output();
	EXPECT_TRUE(TransferWorks(1024, 1));
	EXPECT_EQ(ptrServer->Output().find("Board not found"), std::string::npos) << ptrServer->Output();
}

TEST_F(BoardServer, ReconfigurationPlaysTheStreamIntoTheFpgaTwice)
{
	std::vector<uint8_t> first = board::simfpga::MakeImage(board::simfpga::MakePayload(3000, 1));
	structVxsimBoardDump d;
	ASSERT_NO_FATAL_FAILURE(Reconfigure(first, "\nBitstream loaded\n", &d));
	EXPECT_EQ(d.configurations, 1u);
	EXPECT_EQ(d.done, 1u);
	EXPECT_EQ(d.loaded, 1u);
	EXPECT_EQ(d.setupviolations, 0u);
	EXPECT_EQ(d.clears, 1u);
	EXPECT_TRUE(d.bytes == first) << "the FPGA received " << d.bytes.size() << " of " << first.size() << " bytes";
	ASSERT_TRUE(TransferWorks(16384, 2));

	std::vector<uint8_t> second = board::simfpga::MakeImage(board::simfpga::MakePayload(777, 2));
	ASSERT_NO_FATAL_FAILURE(Reconfigure(second, "\nBitstream loaded\n", &d));
	EXPECT_EQ(d.configurations, 2u);
	EXPECT_EQ(d.clears, 2u);
	EXPECT_EQ(d.loaded, 1u);
	EXPECT_TRUE(d.bytes == second) << "the FPGA received " << d.bytes.size() << " of " << second.size() << " bytes";
	EXPECT_TRUE(TransferWorks(1024, 3));
	EXPECT_EQ(ptrServer->Output().find("ERROR"), std::string::npos) << ptrServer->Output();
}

TEST_F(BoardServer, AStreamThatDoesNotConfigureIsReportedAsAnError)
{
	/* A well-formed delivery whose bitstream is no serial-vector stream. */
	structConfiguration c;
	c.theBitstream.assign(4096, 0xA5);
	c.theModule = testfiles::ReadBytes(RECONFIGURATION_MODULE);
	ASSERT_TRUE(SendConfiguration(c, kConfigurationSeconds))
		<< "the server did not take the configuration and close\noutput:\n" << ptrServer->Output();
	ASSERT_TRUE(ptrServer->WaitFor("\nReloading bitstream\n", &at)) << ptrServer->Output();
	ASSERT_TRUE(ptrServer->WaitFor("ERROR :: Bitstream not loaded.\nreloading module\n", &at)) << ptrServer->Output();
	ASSERT_TRUE(ptrServer->WaitFor("module reloaded\n", &at)) << ptrServer->Output();
	ASSERT_TRUE(ptrServer->WaitFor("\nALERT :: Configuration Server Started.\n", &at)) << ptrServer->Output();
	EXPECT_EQ(ptrServer->Output().find("\nBitstream loaded\n"), std::string::npos);
	EXPECT_TRUE(TransferWorks(1024, 4));
}

class BoardSettings : public testfiles::TempDirTest
{
};

TEST_F(BoardSettings, SettingsItCannotServeWithAreRefusedBeforeAnyTask)
{
	/* The board build runs the same start-up check as the simulation build. */
	std::string szWhy;
	if (!PrivateNetwork(&szWhy))
		GTEST_SKIP() << szWhy;
	const std::pair<std::string, std::string> settings[] = {
		{"TAVSERVER_ADDRESS=10.255.255.1",
		 "ERROR :: TAVSERVER_ADDRESS \"10.255.255.1\" is not an address of this host."},
		{"TAVSERVER_PART_LIMIT=1\x7f", "ERROR :: TAVSERVER_PART_LIMIT \"1\\x7f\" is not a number of bytes."},
		{"TAVSERVER_ADDRESS=224.0.0.1",
		 "ERROR :: TAVSERVER_ADDRESS \"224.0.0.1\" is a multicast address; no client can connect to it."},
	};
	for (const auto &c : settings)
	{
		SCOPED_TRACE(c.first);
		Server theServer(CORVALE_SERVER_BOARD, dir, {c.first});
		bool bServes = false;
		int iStatus = theServer.WaitForExit(30, "\nALERT :: Configuration Server Started.\n", &bServes);
		ASSERT_FALSE(bServes) << "the server took " << c.first << " and serves\noutput:\n" << theServer.Output();
		ASSERT_EQ(iStatus, 1) << theServer.Output();
		EXPECT_EQ(theServer.Output(), "corvale_serverapplication_vx\n" + c.second + "\n");
		EXPECT_FALSE(Listens(wDataPort));
		EXPECT_FALSE(Listens(wConfigurationPort));
	}
}

#ifdef CORVALE_SERVER_NOBOARD
class NoBoardServer : public testfiles::TempDirTest
{
};

TEST_F(NoBoardServer, ServesNothingAndEndsWithStatus1)
{
	/* The completed project where PCI finds no board: the data task neither
	 * serves (no device would compute) nor starts a configuration server,
	 * and the run that never served says so in its status. */
	std::string szWhy;
	if (!PrivateNetwork(&szWhy))
		GTEST_SKIP() << szWhy;
	Server theServer(CORVALE_SERVER_NOBOARD, dir);
	EXPECT_EQ(theServer.WaitForExit(), 1) << theServer.Output();
	EXPECT_EQ(theServer.Output(), "corvale_serverapplication_vx\nERROR :: Board not found.\n");
}
#endif
} // namespace
