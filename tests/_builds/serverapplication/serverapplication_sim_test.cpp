/*
 * The corvale target server as generated, built in simulation mode and run
 * as a process of its own in a private network: the data exchange on port
 * 4000, the configuration exchange on port 4001, and everything a hostile or
 * broken peer can try on either.
 */
#include "serverprocess.h"

#include <support/testfiles.h>

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <random>
#include <sstream>

namespace
{
using namespace serverprocess;

std::vector<double> Values(std::size_t n, unsigned uSeed)
{
	std::mt19937_64 random(uSeed);
	std::uniform_real_distribution<double> d(-1e6, 1e6);
	std::vector<double> v(n);
	for (double &x : v)
		x = d(random);
	return v;
}

uint32_t ByteSwapped(uint32_t dw)
{
	return (dw >> 24) | ((dw >> 8) & 0xFF00u) | ((dw << 8) & 0xFF0000u) | (dw << 24);
}

bool TransferWorks(std::size_t n, unsigned uSeed, const char *szServer = szServerAddress)
{
	std::vector<double> in = Values(n, uSeed), out;
	return Transfer(in, &out, szServer) && out.size() == n &&
		   (n == 0 || memcmp(in.data(), out.data(), n * sizeof(double)) == 0);
}

/* The line the configuration server prints when it starts listening. */
std::string ListeningLine(const std::string &szAddress)
{
	return "\nALERT :: Configuration Server Started.\nListening to " + szAddress + " on configuration port 4001\n";
}

class SimServer : public testfiles::TempDirTest
{
protected:
	void SetUp() override
	{
		std::string szWhy;
		if (!PrivateNetwork(&szWhy))
			GTEST_SKIP() << szWhy;
	}

	/* Starts the server and waits until its configuration server listens on
	 * szListenAddress (what TAVSERVER_ADDRESS in the environment gives).
	 * The helpers fail fatally; their callers end the test with
	 * ASSERT_NO_FATAL_FAILURE. */
	void Start(const std::vector<std::string> &environment = {}, const std::string &szListenAddress = szServerAddress)
	{
		szAddress = szListenAddress;
		ptrServer.reset(new Server(CORVALE_SERVER_SIM, dir, environment));
		ASSERT_TRUE(ptrServer->WaitFor("corvale_serverapplication_vx\n", &at)) << ptrServer->Output();
		ASSERT_TRUE(ptrServer->WaitFor(ListeningLine(szAddress), &at)) << ptrServer->Output();
	}

	/* Starts the server while its data port is held: the data task's warning
	 * may come at any point among the start-up lines, so each is looked for
	 * on its own. */
	void StartBesideAHeldDataPort()
	{
		ptrServer.reset(new Server(CORVALE_SERVER_SIM, dir));
		std::size_t from = 0;
		for (const char *szLine : {"corvale_serverapplication_vx\n", "\nALERT :: Configuration Server Started.\n",
								   "Listening to 127.0.0.1 on configuration port 4001\n"})
			ASSERT_TRUE(ptrServer->WaitFor(szLine, &from)) << ptrServer->Output();
		std::size_t warning = 0;
		ASSERT_TRUE(ptrServer->WaitFor(OutageWarning(wDataPort), &warning)) << ptrServer->Output();
		at = std::max(from, warning);
	}

	/* A configuration of the test module with a bitstream of its own. */
	structConfiguration Configuration(unsigned uSeed)
	{
		structConfiguration c;
		std::vector<double> noise = Values(300, uSeed);
		c.theBitstream.assign(reinterpret_cast<uint8_t *>(noise.data()),
							  reinterpret_cast<uint8_t *>(noise.data()) + noise.size() * sizeof(double));
		c.theModule = testfiles::ReadBytes(RECONFIGURATION_MODULE);
		return c;
	}

	/* A whole successful reconfiguration, every line as the server prints it. */
	void Reconfigure(const structConfiguration &c)
	{
		std::size_t from = at;
		ASSERT_TRUE(SendConfiguration(c)) << "the server did not take the configuration and close\noutput:\n"
										  << ptrServer->Output().substr(from);
		/* A peer turned away is closed at once: the case ends there. */
		ASSERT_EQ(ptrServer->WaitForFirst({"\nALERT :: Inbound TAV Configuration Request Message detected.\n",
										   "WARNING :: Configuration request from "},
										  &at, After(30)),
				  0)
			<< "the configuration from " << (c.szSource != nullptr ? c.szSource : "127.0.0.1")
			<< " was not taken\noutput:\n"
			<< ptrServer->Output().substr(from);
		const std::string lines[] = {
			"\nALERT :: Hailing Message Accepted\n",
			"Receiving Data to File " + std::to_string(c.theBitstream.size()) + "\n",
			"Data Received\nALERT :: Received bitstream.\n",
			"Receiving Data to File " + std::to_string(c.theModule.size()) + "\n",
			"Data Received\nALERT :: Received module.\n",
			"Application Shutdown\nResources freed\n",
			"\nReloading bitstream\n\nBitstream loaded\nreloading module\n",
			"reconfigurationmodule :: loaded\n",
			"module reloaded\n",
			"\nALERT :: Configuration Server Shutdown.\nRespawning application.\nRespawning application in ...\n",
			ListeningLine(szAddress),
		};
		for (const std::string &szLine : lines)
			ASSERT_TRUE(ptrServer->WaitFor(szLine, &at)) << "missing: " << szLine << "\noutput:\n"
														 << ptrServer->Output();
		EXPECT_EQ(testfiles::ReadBytes(Path("temptavbitstream.bit")), c.theBitstream);
		EXPECT_EQ(testfiles::ReadBytes(Path("temptavmodule.out")), c.theModule);
	}

	std::unique_ptr<Server> ptrServer;
	std::size_t at = 0;
	std::string szAddress = szServerAddress;
};

TEST_F(SimServer, VectorsComeBackUnchanged)
{
	ASSERT_NO_FATAL_FAILURE(Start());
	for (std::size_t n : {0u, 1u, 1024u, 16384u})
	{
		SCOPED_TRACE(n);
		ASSERT_TRUE(TransferWorks(n, static_cast<unsigned>(n) + 7));
	}
	/* Several transfers on one connection's worth of set-up each. */
	for (unsigned i = 0; i < 20; ++i)
		ASSERT_TRUE(TransferWorks(1 + i * 97, i)) << 1 + i * 97 << " elements";
}

TEST_F(SimServer, HostileLengthsAreRefusedAndTheNextTransferWorks)
{
	ASSERT_NO_FATAL_FAILURE(Start());
	const uint32_t lengths[] = {16385, 0x20000000, ByteSwapped(1024), 0xFFFFFFFF};
	for (uint32_t dwLength : lengths)
	{
		SCOPED_TRACE(dwLength);
		int s = Connect(wDataPort);
		ASSERT_GE(s, 0);
		structRecord r = Record(dwLength);
		ASSERT_TRUE(SendAll(s, &r, sizeof(r)));
		bool bClosed = ClosedByServer(s);
		close(s);
		ASSERT_TRUE(bClosed) << ptrServer->Output();
		ASSERT_TRUE(ptrServer->WaitFor("WARNING :: Vector length " + std::to_string(dwLength) +
										   " exceeds the input vector, connection closed.\n",
									   &at))
			<< ptrServer->Output();
		ASSERT_TRUE(TransferWorks(1024, dwLength));
	}
}

TEST_F(SimServer, PeersThatStopOrHangUpAreDropped)
{
	ASSERT_NO_FATAL_FAILURE(Start());
	/* Hangs up after part of the input. */
	int s = Connect(wDataPort);
	ASSERT_GE(s, 0);
	structRecord r = Record(1024);
	std::vector<double> half = Values(512, 3);
	ASSERT_TRUE(SendAll(s, &r, sizeof(r)) && SendAll(s, half.data(), half.size() * sizeof(double)));
	close(s);
	ASSERT_TRUE(TransferWorks(1024, 4));

	/* Goes silent part-way, and never acknowledges: dropped after the channel's limits. */
	s = Connect(wDataPort);
	ASSERT_GE(s, 0);
	ASSERT_TRUE(SendAll(s, &r, sizeof(r)) && SendAll(s, half.data(), half.size() * sizeof(double)));
	bool bClosed = ClosedByServer(s);
	close(s);
	ASSERT_TRUE(bClosed) << "a peer silent part-way was not dropped";
	s = Connect(wDataPort);
	ASSERT_GE(s, 0);
	std::vector<double> in = Values(16, 5), out(16);
	r = Record(16);
	ASSERT_TRUE(SendAll(s, &r, sizeof(r)) && SendAll(s, in.data(), in.size() * sizeof(double)));
	ASSERT_TRUE(ReceiveAll(s, out.data(), 16 * sizeof(double)));
	EXPECT_EQ(in, out);
	bClosed = ClosedByServer(s);
	close(s);
	ASSERT_TRUE(bClosed) << "a peer that never acknowledged was not dropped";
	ASSERT_TRUE(TransferWorks(1024, 6)) << ptrServer->Output();

	/* The listener stayed: one configuration server, none that failed. */
	const std::string &szOutput = ptrServer->Output();
	EXPECT_EQ(szOutput.find("Configuration Server Started"), szOutput.rfind("Configuration Server Started"));
	EXPECT_EQ(szOutput.find("Could not accept connection."), std::string::npos);
}

TEST_F(SimServer, PortWithoutAConfigurationPortIsRefused)
{
	ASSERT_NO_FATAL_FAILURE(Start());
	structConfiguration c = Configuration(5);
	c.theModule = testfiles::ReadBytes(PORT_MODULE);
	ASSERT_TRUE(SendConfiguration(c)) << ptrServer->Output();
	ASSERT_TRUE(ptrServer->WaitFor("reloading module\nERROR :: Port 65535 leaves no configuration port.\nmodule reloaded\n", &at))
		<< ptrServer->Output();
	ASSERT_TRUE(ptrServer->WaitFor("\nALERT :: Configuration Server Started.\n", &at)) << ptrServer->Output();
	EXPECT_TRUE(TransferWorks(1024, 5));
}

TEST_F(SimServer, ReconfigurationLoadsTheModuleRespawnsAndServesAgain)
{
	ASSERT_NO_FATAL_FAILURE(Start());
	ASSERT_TRUE(TransferWorks(1024, 1));
	ASSERT_NO_FATAL_FAILURE(Reconfigure(Configuration(1)));
	ASSERT_TRUE(TransferWorks(1024, 2));
	ASSERT_TRUE(TransferWorks(16384, 3));
	/* And once more, with a bitstream of another size. */
	structConfiguration second = Configuration(2);
	second.theBitstream.resize(1001);
	ASSERT_NO_FATAL_FAILURE(Reconfigure(second));
	EXPECT_TRUE(TransferWorks(1, 4));
	EXPECT_EQ(ptrServer->Output().find("ERROR"), std::string::npos) << ptrServer->Output();
}

struct structRefusal
{
	const char *szLabel;
	void (*pfnSpoil)(structConfiguration *);
	const char *szMessage;
	/* The first line the server prints when it takes what it must refuse. */
	const char *szTaken;
};

/* Lines that show a configuration taken past its peer, its hailing record
 * or its byte sums. */
const char *const kPeerTaken = "\nALERT :: Inbound TAV Configuration Request Message detected.\n";
const char *const kHailingTaken = "\nALERT :: Hailing Message Accepted\n";
const char *const kInstalled = "Application Shutdown\n";

/* How long one refused configuration may take, from its send until its
 * parts are gone; under a second even on a loaded machine. */
const int kRefusalSeconds = 30;

TEST_F(SimServer, RefusedConfigurationsChangeNothing)
{
	ASSERT_NO_FATAL_FAILURE(Start({"TAVSERVER_PART_LIMIT=65536"}));
	structConfiguration installed = Configuration(10);
	ASSERT_NO_FATAL_FAILURE(Reconfigure(installed));

	const structRefusal refusals[] = {
		{"corrupted bitstream",
		 [](structConfiguration *c) {
			 c->bDeclared = true;
			 c->dwBitstreamSize = uint32_t(c->theBitstream.size());
			 c->dwBitstreamSum = ByteSum(c->theBitstream) + 1;
			 c->dwModuleSize = uint32_t(c->theModule.size());
			 c->dwModuleSum = ByteSum(c->theModule);
		 },
		 "ERROR :: The bitstream does not match its byte sum, configuration refused.\n", kInstalled},
		{"corrupted module", [](structConfiguration *c) { c->theModule[c->theModule.size() / 2] ^= 0x40; },
		 nullptr /* set below: the sum sent is the original's */, kInstalled},
		{"wrong peer", [](structConfiguration *c) { c->szSource = "127.0.0.2"; },
		 "WARNING :: Configuration request from 127.0.0.2 refused.\n", kPeerTaken},
		{"oversize bitstream", [](structConfiguration *c) { c->theBitstream.resize(65537, 0x5A); },
		 "ERROR :: Configuration part larger than 65536 bytes refused.\n", kHailingTaken},
		{"oversize module under a bitstream within the limit",
		 [](structConfiguration *c) { c->theModule.resize(65537, 0x5A); },
		 "ERROR :: Configuration part larger than 65536 bytes refused.\n", kHailingTaken},
		{"sizes 0 and 0",
		 [](structConfiguration *c) {
			 c->theBitstream.clear();
			 c->theModule.clear();
		 },
		 "ERROR :: Configuration request without bitstream and module refused.\n", kHailingTaken},
		{"device outside the server", [](structConfiguration *c) { c->ucDeviceIndex = 1; },
		 "ERROR :: Configuration request for device 1 refused: the server has 1 devices.\n", kHailingTaken},
		{"hang-up in the bitstream", [](structConfiguration *c) { c->lwSendBitstream = 1000; },
		 "Data Received\nERROR :: Did not receive bitstream.\n", kInstalled},
		{"hang-up in the module", [](structConfiguration *c) { c->lwSendModule = 2000; },
		 "Data Received\nERROR :: Did not receive module.\n", kInstalled},
	};
	unsigned uSeed = 20;
	for (const structRefusal &r : refusals)
	{
		SCOPED_TRACE(r.szLabel);
		structConfiguration c = Configuration(++uSeed);
		std::string szMessage = r.szMessage != nullptr ? r.szMessage : "";
		if (r.szMessage == nullptr)
		{
			/* The module is changed after its sum was taken. */
			c.bDeclared = true;
			c.dwBitstreamSize = uint32_t(c.theBitstream.size());
			c.dwBitstreamSum = ByteSum(c.theBitstream);
			c.dwModuleSize = uint32_t(c.theModule.size());
			c.dwModuleSum = ByteSum(c.theModule);
			szMessage = "ERROR :: The module does not match its byte sum, configuration refused.\n";
		}
		r.pfnSpoil(&c);
		/* Every wait of the case shares one deadline. */
		Deadline deadline = After(kRefusalSeconds);
		std::size_t from = at;
		/* The server may close before it has the rest, and a sender that
		 * hangs up does not wait for the close. */
		SendConfiguration(c, SecondsLeft(deadline));
		/* A configuration taken past the check that must refuse it ends the
		 * case at once. */
		int iFirst = ptrServer->WaitForFirst({szMessage, r.szTaken}, &at, deadline);
		ASSERT_NE(iFirst, 1) << "taken where it must be refused, the server printed\n"
							 << r.szTaken << "\noutput:\n"
							 << ptrServer->Output().substr(from);
		ASSERT_EQ(iFirst, 0) << "missing: " << szMessage << "\noutput:\n" << ptrServer->Output().substr(from);
		/* After a hang-up in the bitstream the module is not received either;
		 * its line is taken here, so the next case finds its own. */
		if (c.lwSendBitstream >= 0)
		{
			ASSERT_TRUE(ptrServer->WaitFor("Data Received\nERROR :: Did not receive module.\n", &at, deadline))
				<< ptrServer->Output().substr(from);
		}
		ASSERT_TRUE(TransferWorks(1024, uSeed));
		std::string szSince = ptrServer->Output().substr(from);
		EXPECT_EQ(szSince.find("Application Shutdown"), std::string::npos) << szSince;
		EXPECT_EQ(testfiles::ReadBytes(Path("temptavbitstream.bit")), installed.theBitstream);
		EXPECT_EQ(testfiles::ReadBytes(Path("temptavmodule.out")), installed.theModule);
		/* The configuration server discards the parts only after it has
		 * printed the refusal, and a sender that hung up has not waited for
		 * it to close. */
		for (const char *szPart : {"temptavbitstream.bit.part", "temptavmodule.out.part"})
			ASSERT_TRUE(testfiles::WaitGone(Path(szPart), deadline))
				<< szPart << " is left behind\noutput:\n" << ptrServer->Output().substr(from);
	}
	/* The configuration server still accepts a sound configuration. */
	ASSERT_NO_FATAL_FAILURE(Reconfigure(Configuration(99)));
	EXPECT_TRUE(TransferWorks(16384, 99));
}

/* Processor seconds a process has used so far. */
double ProcessorSeconds(pid_t pid)
{
	std::string szStat = testfiles::ReadFile("/proc/" + std::to_string(pid) + "/stat");
	std::istringstream in(szStat.substr(szStat.rfind(')') + 2));
	std::string szField;
	unsigned long long qwUser = 0, qwSystem = 0;
	for (int i = 3; i <= 15 && in >> szField; ++i)
	{
		if (i == 14)
			qwUser = std::stoull(szField);
		if (i == 15)
			qwSystem = std::stoull(szField);
	}
	return double(qwUser + qwSystem) / double(sysconf(_SC_CLK_TCK));
}

TEST_F(SimServer, DataPortTakenByAnotherListenerIsTriedAgainWithoutSpinning)
{
	HeldPort theHolder(wDataPort);
	ASSERT_TRUE(theHolder.bHeld);
	ASSERT_NO_FATAL_FAILURE(StartBesideAHeldDataPort());
	/* While the port is taken the data task renews its channel once a slice;
	 * a spinning task would use about a processor second every second. */
	double dStart = ProcessorSeconds(ptrServer->Pid());
	ptrServer->WaitFor("never printed", &at, 3);
	EXPECT_LT(ProcessorSeconds(ptrServer->Pid()) - dStart, 1.0);
	theHolder.Release();
	EXPECT_TRUE(TransferWorks(1024, 7));
	EXPECT_EQ(ptrServer->Output().find("ERROR"), std::string::npos) << ptrServer->Output();
	EXPECT_EQ(Occurrences(ptrServer->Output(), OutageWarning(wDataPort)), 1u) << ptrServer->Output();
}

TEST_F(SimServer, HeldDataPortIsReportedOnceEvenAcrossAReconfigurationAndServedOnceFree)
{
	HeldPort theHolder(wDataPort);
	ASSERT_TRUE(theHolder.bHeld);
	ASSERT_NO_FATAL_FAILURE(StartBesideAHeldDataPort());
	/* The stop request reaches the data task that waits for its port; the
	 * respawned one finds the port still held: the same outage. */
	ASSERT_NO_FATAL_FAILURE(Reconfigure(Configuration(30)));
	ptrServer->WaitFor("never printed", &at, 3);
	theHolder.Release();
	EXPECT_TRUE(TransferWorks(16384, 31));
	const std::string &szOutput = ptrServer->Output();
	EXPECT_EQ(Occurrences(szOutput, OutageWarning(wDataPort)), 1u) << szOutput;
	EXPECT_EQ(szOutput.find("ERROR"), std::string::npos) << szOutput;
}

TEST_F(SimServer, HeldConfigurationPortIsReportedOnceAndServedOnceFree)
{
	HeldPort theHolder(wConfigurationPort);
	ASSERT_TRUE(theHolder.bHeld);
	ASSERT_NO_FATAL_FAILURE(Start());
	ASSERT_TRUE(ptrServer->WaitFor(OutageWarning(wConfigurationPort), &at)) << ptrServer->Output();
	/* The data port is served meanwhile. */
	ASSERT_TRUE(TransferWorks(1024, 40));
	ptrServer->WaitFor("never printed", &at, 3);
	theHolder.Release();
	ASSERT_NO_FATAL_FAILURE(Reconfigure(Configuration(41)));
	EXPECT_TRUE(TransferWorks(1024, 42));
	const std::string &szOutput = ptrServer->Output();
	EXPECT_EQ(Occurrences(szOutput, OutageWarning(wConfigurationPort)), 1u) << szOutput;
	EXPECT_EQ(Occurrences(szOutput, OutageWarning(wDataPort)), 0u) << szOutput;
	EXPECT_EQ(szOutput.find("Could not accept connection."), std::string::npos) << szOutput;
	EXPECT_EQ(szOutput.find("ERROR"), std::string::npos) << szOutput;
}

struct structBadSetting
{
	const char *szLabel;
	std::string szSetting;
	std::string szError;
};

TEST_F(SimServer, SettingsItCannotServeWithAreRefusedAtStart)
{
	const std::string szLong = "127.0.0.1" + std::string(291, '9');
	const std::string szShownLong = "\"127.0.0.1" + std::string(55, '9') + "\"... (300 bytes)";
	const structBadSetting settings[] = {
		{"address not dotted", "TAVSERVER_ADDRESS=not-an-address",
		 "ERROR :: TAVSERVER_ADDRESS \"not-an-address\" is not a dotted IPv4 address."},
		{"address of three parts", "TAVSERVER_ADDRESS=1.2.3",
		 "ERROR :: TAVSERVER_ADDRESS \"1.2.3\" is not a dotted IPv4 address."},
		{"address longer than its storage", "TAVSERVER_ADDRESS=" + szLong,
		 "ERROR :: TAVSERVER_ADDRESS " + szShownLong + " is not a dotted IPv4 address."},
		{"address with a terminal control sequence", "TAVSERVER_ADDRESS=127.0.0.1\x1b[2J",
		 "ERROR :: TAVSERVER_ADDRESS \"127.0.0.1\\x1b[2J\" is not a dotted IPv4 address."},
		{"address with a line of its own", "TAVSERVER_ADDRESS=127.0.0.1\nALERT :: Hailing Message Accepted",
		 "ERROR :: TAVSERVER_ADDRESS \"127.0.0.1\\x0aALERT :: Hailing Message Accepted\" is not a dotted IPv4 "
		 "address."},
		{"address of no interface here", "TAVSERVER_ADDRESS=10.255.255.1",
		 "ERROR :: TAVSERVER_ADDRESS \"10.255.255.1\" is not an address of this host."},
		/* Addresses a socket can be bound to but no client can connect to. */
		{"address of the all-hosts group", "TAVSERVER_ADDRESS=224.0.0.1",
		 "ERROR :: TAVSERVER_ADDRESS \"224.0.0.1\" is a multicast address; no client can connect to it."},
		{"address at the top of the multicast range", "TAVSERVER_ADDRESS=239.255.255.255",
		 "ERROR :: TAVSERVER_ADDRESS \"239.255.255.255\" is a multicast address; no client can connect to it."},
		{"address of the limited broadcast", "TAVSERVER_ADDRESS=255.255.255.255",
		 "ERROR :: TAVSERVER_ADDRESS \"255.255.255.255\" is a broadcast address; no client can connect to it."},
		{"address of the loopback network's broadcast", "TAVSERVER_ADDRESS=127.255.255.255",
		 "ERROR :: TAVSERVER_ADDRESS \"127.255.255.255\" is a broadcast address; no client can connect to it."},
		{"peer that is a host name", "TAVSERVER_CONFIGURATION_PEERS=127.0.0.1,localhost",
		 "ERROR :: TAVSERVER_CONFIGURATION_PEERS \"127.0.0.1,localhost\" holds \"localhost\", which is not a "
		 "dotted IPv4 address."},
		{"peer out of range", "TAVSERVER_CONFIGURATION_PEERS=127.0.0.1 10.0.0.256",
		 "ERROR :: TAVSERVER_CONFIGURATION_PEERS \"127.0.0.1 10.0.0.256\" holds \"10.0.0.256\", which is not a "
		 "dotted IPv4 address."},
		{"peer list of separators only", "TAVSERVER_CONFIGURATION_PEERS= ,\t, ",
		 "ERROR :: TAVSERVER_CONFIGURATION_PEERS \" ,\\x09, \" names no address."},
		{"peer list whose third entry is no address", "TAVSERVER_CONFIGURATION_PEERS=127.0.0.1,127.0.0.2,peer",
		 "ERROR :: TAVSERVER_CONFIGURATION_PEERS \"127.0.0.1,127.0.0.2,peer\" holds \"peer\", which is not a "
		 "dotted IPv4 address."},
		{"limit with a unit", "TAVSERVER_PART_LIMIT=64k",
		 "ERROR :: TAVSERVER_PART_LIMIT \"64k\" is not a number of bytes."},
		{"limit with a minus sign", "TAVSERVER_PART_LIMIT=-1",
		 "ERROR :: TAVSERVER_PART_LIMIT \"-1\" is not a number of bytes."},
		{"limit with a plus sign", "TAVSERVER_PART_LIMIT=+65536",
		 "ERROR :: TAVSERVER_PART_LIMIT \"+65536\" is not a number of bytes."},
		{"limit after a blank", "TAVSERVER_PART_LIMIT= 65536",
		 "ERROR :: TAVSERVER_PART_LIMIT \" 65536\" is not a number of bytes."},
		{"limit beyond unsigned long", "TAVSERVER_PART_LIMIT=18446744073709551616",
		 "ERROR :: TAVSERVER_PART_LIMIT \"18446744073709551616\" is not a number of bytes."},
		{"limit of a hexadecimal prefix only", "TAVSERVER_PART_LIMIT=0x",
		 "ERROR :: TAVSERVER_PART_LIMIT \"0x\" is not a number of bytes."},
		{"limit of 0", "TAVSERVER_PART_LIMIT=0",
		 "ERROR :: TAVSERVER_PART_LIMIT \"0\" leaves no room for a part; it must be 1 or more."},
		{"limit of 0 in hexadecimal", "TAVSERVER_PART_LIMIT=0x0",
		 "ERROR :: TAVSERVER_PART_LIMIT \"0x0\" leaves no room for a part; it must be 1 or more."},
	};
	for (const structBadSetting &c : settings)
	{
		SCOPED_TRACE(c.szLabel);
		Server theServer(CORVALE_SERVER_SIM, dir, {c.szSetting});
		/* A setting wrongly taken shows at once: the configuration server starts. */
		bool bServes = false;
		int iStatus = theServer.WaitForExit(30, "\nALERT :: Configuration Server Started.\n", &bServes);
		ASSERT_FALSE(bServes) << c.szLabel << ": the server took " << c.szSetting << " and serves\noutput:\n"
							  << theServer.Output();
		ASSERT_EQ(iStatus, 1) << theServer.Output();
		EXPECT_EQ(theServer.Output(), "corvale_serverapplication_vx\n" + c.szError + "\n");
		EXPECT_FALSE(Listens(wDataPort));
		EXPECT_FALSE(Listens(wConfigurationPort));
	}
}

TEST_F(SimServer, SettingsItCanServeWithAreTaken)
{
	/* An empty address keeps the default; a limit in hexadecimal; peers
	 * separated by a comma and blanks. */
	ASSERT_NO_FATAL_FAILURE(Start({"TAVSERVER_ADDRESS=", "TAVSERVER_PART_LIMIT=0x10000",
								   "TAVSERVER_CONFIGURATION_PEERS=10.0.0.1,\t127.0.0.1 "}));
	structConfiguration c = Configuration(50);
	c.theBitstream.resize(65537, 0x5A);
	/* Refused at the hailing record: the server may close before it has the rest. */
	SendConfiguration(c);
	ASSERT_TRUE(ptrServer->WaitFor("ERROR :: Configuration part larger than 65536 bytes refused.\n", &at))
		<< ptrServer->Output();
	ASSERT_TRUE(TransferWorks(1024, 50));
	ASSERT_NO_FATAL_FAILURE(Reconfigure(Configuration(51)));
	EXPECT_TRUE(TransferWorks(16384, 51));
}

TEST_F(SimServer, MainWithArgumentsPrintsTheUsageAndEndsWithStatus2)
{
	const std::vector<std::string> commandLines[] = {{"127.0.0.1"}, {"127.0.0.1", "4000"}, {"127.0.0.1", "4000", "x"}};
	for (const std::vector<std::string> &arguments : commandLines)
	{
		SCOPED_TRACE(std::to_string(arguments.size()) + " arguments");
		Server theServer(CORVALE_SERVER_SIM, dir, {}, arguments);
		bool bServes = false;
		int iStatus = theServer.WaitForExit(30, "\nALERT :: Configuration Server Started.\n", &bServes);
		ASSERT_FALSE(bServes) << "the server serves\noutput:\n" << theServer.Output();
		EXPECT_EQ(iStatus, 2) << theServer.Output();
		EXPECT_EQ(theServer.Output(),
				  "corvale_serverapplication_vx\nusage :: corvale_serverapplication_vx szipaddress wport\n");
		EXPECT_FALSE(std::filesystem::exists(Path("corvale_serverapplication_vx.log")));
	}
}

/* Makes the folder read-only for the calling process alone: a private mount
 * namespace in which the folder is bound onto itself and remounted
 * read-only, which holds for root too. Called in the server's process
 * before it starts; the reason when it cannot be done. */
std::string ReadOnlyFolder(const std::string &szDir)
{
	if (unshare(CLONE_NEWNS) != 0)
		return std::string("no mount namespace: ") + strerror(errno);
	if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
		return std::string("mounts not made private: ") + strerror(errno);
	if (mount(szDir.c_str(), szDir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
		mount(nullptr, szDir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
		return "no read-only bind mount of " + szDir + ": " + strerror(errno);
	return std::string();
}

struct structUnwritableLog
{
	const char *szLabel;
	bool bReadOnlyMount;
	const char *szReason;
};

TEST_F(SimServer, LogFileThatCannotBeCreatedIsReportedAndEndsWithStatus1)
{
	const structUnwritableLog cases[] = {
		{"a folder of the log file's name", false, "Is a directory"},
		{"a read-only folder", true, "Read-only file system"},
	};
	for (const structUnwritableLog &c : cases)
	{
		SCOPED_TRACE(c.szLabel);
		testfiles::TempDir folder("tavlog");
		if (!c.bReadOnlyMount)
			std::filesystem::create_directory(folder / "corvale_serverapplication_vx.log");
		std::string szFolder = folder.Dir();
		Server theServer(CORVALE_SERVER_SIM, szFolder, {}, {},
						 [&c, &szFolder] { return c.bReadOnlyMount ? ReadOnlyFolder(szFolder) : std::string(); });
		bool bServes = false;
		int iStatus = theServer.WaitForExit(30, "\nALERT :: Configuration Server Started.\n", &bServes);
		ASSERT_NE(iStatus, kUnprepared) << theServer.Output();
		ASSERT_FALSE(bServes) << "the server serves without its log file\noutput:\n" << theServer.Output();
		EXPECT_EQ(iStatus, 1) << theServer.Output();
		EXPECT_EQ(theServer.Output(), std::string("corvale_serverapplication_vx\nERROR :: Could not create the log "
												  "file corvale_serverapplication_vx.log: ") +
										  c.szReason + ".\n");
		EXPECT_FALSE(Listens(wDataPort));
		EXPECT_FALSE(Listens(wConfigurationPort));
	}
}

TEST_F(SimServer, EveryAddressOfTheHostIsServedOnTheAddressOfNoPeer)
{
	/* 0.0.0.0: clients reach the server on any address of this host; the
	 * default peers are 127.0.0.1 alone, since 0.0.0.0 is no peer's. */
	ASSERT_NO_FATAL_FAILURE(Start({"TAVSERVER_ADDRESS=0.0.0.0"}, "0.0.0.0"));
	for (const char *szServer : {"127.0.0.1", "127.0.0.2"})
		ASSERT_TRUE(TransferWorks(1024, 60, szServer)) << "no transfer on " << szServer << "\n" << ptrServer->Output();
	structConfiguration c = Configuration(61);
	c.szSource = "127.0.0.2";
	c.szServer = "127.0.0.2";
	Deadline deadline = After(30);
	std::size_t from = at;
	SendConfiguration(c, SecondsLeft(deadline));
	int iFirst =
		ptrServer->WaitForFirst({"WARNING :: Configuration request from 127.0.0.2 refused.\n", kPeerTaken}, &at, deadline);
	ASSERT_NE(iFirst, 1) << "a configuration from 127.0.0.2 was taken\noutput:\n" << ptrServer->Output().substr(from);
	ASSERT_EQ(iFirst, 0) << "the refusal of 127.0.0.2 is missing\noutput:\n" << ptrServer->Output().substr(from);
	ASSERT_NO_FATAL_FAILURE(Reconfigure(Configuration(62)));
	EXPECT_TRUE(TransferWorks(16384, 62, "127.0.0.1"));
}

struct structPeer
{
	const char *szSource;
	bool bTaken;
};

TEST_F(SimServer, DefaultPeersAreThisHostAndTheServersOwnAddress)
{
	/* On another loopback address than 127.0.0.1, so that "this host" and
	 * "the server's own address" are two rules. */
	const char *szOwn = "127.0.0.2";
	ASSERT_NO_FATAL_FAILURE(Start({std::string("TAVSERVER_ADDRESS=") + szOwn}, szOwn));
	const structPeer peers[] = {{"127.0.0.1", true}, {"127.0.0.2", true}, {"127.0.0.3", false}};
	unsigned uSeed = 70;
	for (const structPeer &p : peers)
	{
		SCOPED_TRACE(p.szSource);
		structConfiguration c = Configuration(++uSeed);
		c.szSource = p.szSource;
		c.szServer = szOwn;
		if (p.bTaken)
		{
			ASSERT_NO_FATAL_FAILURE(Reconfigure(c));
		}
		else
		{
			Deadline deadline = After(30);
			std::size_t from = at;
			SendConfiguration(c, SecondsLeft(deadline));
			std::string szRefused = "WARNING :: Configuration request from " + std::string(p.szSource) + " refused.\n";
			int iFirst = ptrServer->WaitForFirst({szRefused, kPeerTaken}, &at, deadline);
			ASSERT_NE(iFirst, 1) << "a configuration from " << p.szSource << " was taken\noutput:\n"
								 << ptrServer->Output().substr(from);
			ASSERT_EQ(iFirst, 0) << "missing: " << szRefused << "output:\n" << ptrServer->Output().substr(from);
		}
		ASSERT_TRUE(TransferWorks(1024, uSeed, szOwn)) << ptrServer->Output();
	}
}
} // namespace
