// The generated host server corvale_serverapplication_nt run as a process:
// its command line, the build without the simulation switch, the vectors it
// serves, hostile records and clients, and a port that another program holds.
#include "hostappsprocess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

using hostapps::Process;

namespace
{

const std::string szName = "corvale_serverapplication_nt\n";
const std::string szUsage = "usage :: corvale_serverapplication_nt szipaddress wport\n";

std::vector<double> Values(size_t n, unsigned uSeed)
{
	std::mt19937 gen(uSeed);
	std::uniform_real_distribution<double> d(-1e6, 1e6);
	std::vector<double> v(n);
	for (auto &x : v)
		x = d(gen);
	return v;
}

size_t Count(const std::string &s, const std::string &szPart)
{
	size_t n = 0;
	for (size_t i = s.find(szPart); i != std::string::npos; i = s.find(szPart, i + szPart.size()))
		++n;
	return n;
}

/* CPU seconds a process has used so far (user and system). */
double CpuSeconds(pid_t pid)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
	std::string szStat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	std::istringstream fields(szStat.substr(szStat.rfind(')') + 2));
	std::string f;
	unsigned long long ullUser = 0, ullSystem = 0;
	for (int i = 3; i <= 15 && fields >> f; ++i)
	{
		if (i == 14)
			ullUser = std::stoull(f);
		if (i == 15)
			ullSystem = std::stoull(f);
	}
	return static_cast<double>(ullUser + ullSystem) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class HostServer : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { hostapps::OwnNetwork(); }

	testfiles::TempDir dir{"hostserver"};
	/* The start of the test's time for programs that end by themselves. */
	const std::chrono::steady_clock::time_point tStart = std::chrono::steady_clock::now();
	uint16_t wPort = hostapps::FreePort();

	std::unique_ptr<Process> Start(const std::string &szAddress = "127.0.0.1")
	{
		return std::make_unique<Process>(hostapps::Program("corvale_serverapplication_nt"),
										 std::vector<std::string>{szAddress, std::to_string(wPort)}, dir.Dir());
	}
};

} // namespace

TEST_F(HostServer, WrongCommandLinesPrintTheUsageLine)
{
	const std::vector<std::vector<std::string>> theCommandLines = {
		{}, {"127.0.0.1"}, {"127.0.0.1", "4000", "extra"}, {"127.0.0.1", "port"}};
	for (const auto &theArgs : theCommandLines)
	{
		Process p(hostapps::Program("corvale_serverapplication_nt"), theArgs, dir.Dir());
		ASSERT_EQ(p.Wait(hostapps::SecondsLeft(tStart)), 0) << theArgs.size() << " arguments: " << p.Ending();
		EXPECT_EQ(p.Stdout(), szName + szUsage) << theArgs.size() << " arguments";
		EXPECT_EQ(p.Stderr(), "");
	}
}

// Without the simulation switch nothing can be served: the name line, a wait
// for a console line (here at once: the input is empty), the end.
TEST_F(HostServer, WithoutSimulationItServesNothing)
{
	Process p(hostapps::Program("corvale_serverapplication_nt_nosim"), {"127.0.0.1", std::to_string(wPort)},
			  dir.Dir());
	ASSERT_EQ(p.Wait(hostapps::SecondsLeft(tStart)), 0) << p.Ending();
	EXPECT_EQ(p.Stdout(), szName);
	EXPECT_EQ(hostapps::Connect(wPort), -1);
}

// One client after another, each vector returned as sent, from no element
// to the 65536 the vectors hold; the address argument may be longer than
// its array (it is cut, and the server listens on every interface anyway).
TEST_F(HostServer, ServesEveryLengthUpToItsVectors)
{
	for (const std::string &szAddress : {std::string("127.0.0.1"), std::string(300, '7')})
	{
		auto p = Start(szAddress);
		unsigned uSeed = 1;
		for (size_t n : {size_t(1), size_t(0), size_t(7), size_t(8192), size_t(65535), size_t(65536), size_t(3)})
			ASSERT_TRUE(hostapps::Exchange(wPort, Values(n, uSeed++), p.get()))
				<< "no round trip of " << n << " elements; the server " << p->Ending() << ": " << p->Stdout();
		EXPECT_TRUE(p->Running());
		p->Stop();
		EXPECT_EQ(p->Stdout(), szName);
		EXPECT_EQ(p->Stderr(), "");
	}
}

// Records longer than the vectors are refused before their length is used
// (a length whose byte count wraps to a small number included), clients that
// stop half way are dropped; after each the next client is served.
TEST_F(HostServer, RefusesHostileRecordsAndServesOn)
{
	auto p = Start();
	ASSERT_TRUE(hostapps::Exchange(wPort, Values(16, 0), p.get())) << "no first round trip; the server " << p->Ending();

	struct structCase
	{
		const char *szWhat;
		std::vector<uint8_t> theBytes; /* what the client sends before it waits */
		bool bRefused;				   /* the server answers with a WARNING line and closes */
	};
	auto Record = [&](uint32_t dwLength) { return hostapps::Record(dwLength, wPort); };
	auto WithData = [&](uint32_t dwLength, size_t nBytes) {
		std::vector<uint8_t> v = Record(dwLength);
		v.resize(v.size() + nBytes, 0x5A);
		return v;
	};
	std::vector<uint8_t> theHalfRecord = Record(8);
	theHalfRecord.resize(20);
	const std::vector<structCase> theCases = {
		{"one element more than the vectors", Record(65537), true},
		{"the largest length", Record(0xFFFFFFFFu), true},
		{"a length whose byte count wraps to 0", Record(0x20000000u), true},
		{"a length whose byte count wraps to 8", WithData(0x20000001u, 8), true},
		{"8192 sent in the other byte order", Record(0x00200000u), true},
		{"half a record", theHalfRecord, false},
		{"part of the vector", WithData(1000, 100 * 8), false},
		{"the vector, then no acknowledgement", WithData(16, 16 * 8), false},
		{"nothing at all", {}, false},
	};
	size_t nRefused = 0;
	unsigned uSeed = 10;
	for (const auto &c : theCases)
	{
		int fd = hostapps::ConnectWhenListening(wPort, p.get());
		ASSERT_GE(fd, 0) << c.szWhat;
		ASSERT_TRUE(hostapps::SendAll(fd, c.theBytes.data(), c.theBytes.size())) << c.szWhat;
		if (c.bRefused)
		{
			ASSERT_TRUE(hostapps::PeerClosed(fd)) << c.szWhat << ": the server did not close";
			++nRefused;
		}
		ASSERT_TRUE(hostapps::HangUp(fd)) << c.szWhat << ": the server did not close after the client";
		ASSERT_TRUE(hostapps::Exchange(wPort, Values(100, uSeed++), p.get()))
			<< "no round trip after " << c.szWhat << "; the server " << p->Ending() << ": " << p->Stdout();
	}
	EXPECT_TRUE(p->Running());
	p->Stop();
	const std::string szOut = p->Stdout();
	EXPECT_EQ(Count(szOut, "WARNING :: "), nRefused) << szOut;
	for (const char *szLine : {"WARNING :: Refused a transfer of 65537 elements; the vectors hold 65536.\n",
							   "WARNING :: Refused a transfer of 4294967295 elements; the vectors hold 65536.\n",
							   "WARNING :: Refused a transfer of 536870912 elements; the vectors hold 65536.\n",
							   "WARNING :: Refused a transfer of 2097152 elements; the vectors hold 65536.\n"})
		EXPECT_EQ(Count(szOut, szLine), 1u) << szLine;
	EXPECT_EQ(p->Stderr(), "");
}

// A silent client holds the server only as long as one receive waits.
TEST_F(HostServer, DropsAClientThatSaysNothing)
{
	auto p = Start();
	int fdSilent = hostapps::ConnectWhenListening(wPort, p.get());
	ASSERT_GE(fdSilent, 0) << "the server never listened; " << p->Ending();
	const bool bDropped = hostapps::PeerClosed(fdSilent);
	close(fdSilent);
	ASSERT_TRUE(bDropped) << "the silent client was not dropped";
	EXPECT_TRUE(hostapps::Exchange(wPort, Values(64, 3), p.get())) << "no round trip after the silent client";
}

// Another program listens on the port: the server says so once and tries
// again at a slow pace, without spinning, and serves once the port is free.
TEST_F(HostServer, APortHeldByAnotherProgramIsReportedOnceAndRetriedSlowly)
{
	int fdHolder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in a{};
	a.sin_family = AF_INET;
	a.sin_port = htons(wPort);
	a.sin_addr.s_addr = htonl(INADDR_ANY);
	ASSERT_EQ(bind(fdHolder, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
	ASSERT_EQ(listen(fdHolder, 1), 0);

	auto p = Start();
	const std::string szWarning =
		"WARNING :: Could not serve on port " + std::to_string(wPort) + "; trying again every second.\n";
	for (int i = 0; i < 2000 && p->Stdout().find(szWarning) == std::string::npos; ++i)
		uninterrupted::Sleep(std::chrono::milliseconds(5));
	ASSERT_EQ(p->Stdout(), szName + szWarning);

	// Over three more attempts a spinning server would burn the whole time.
	const double dfltCpuBefore = CpuSeconds(p->Pid());
	uninterrupted::Sleep(std::chrono::seconds(3));
	EXPECT_LT(CpuSeconds(p->Pid()) - dfltCpuBefore, 0.5);
	EXPECT_EQ(p->Stdout(), szName + szWarning);

	close(fdHolder);
	EXPECT_TRUE(hostapps::Exchange(wPort, Values(256, 5), p.get())) << "no round trip once the port was free";
	p->Stop();
	EXPECT_EQ(p->Stdout(), szName + szWarning);
}
