// The host road: the generated host client corvale_clientapplication_nt
// against the generated host server, and against stand-in servers of the
// test that look at what it sends or answer it wrongly.
#include "hostappsprocess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using hostapps::Process;

namespace
{

const std::string szName = "corvale_clientapplication_nt\n";
const std::string szUsage = "usage :: corvale_clientapplication_nt szipaddress wport bendianess\n";
const size_t nVectorSize = 8192;

/* Passes the console spinner has marked: its counter runs from 0. */
long GoodPasses(const std::string &szOut)
{
	static const std::regex reSpinner(R"(\r\[[-\\|/]\] \d\d:\d\d:\d\d:(\d+) )");
	long nLast = -1;
	for (std::sregex_iterator it(szOut.begin(), szOut.end(), reSpinner), end; it != end; ++it)
		nLast = std::stol((*it)[1]);
	return nLast + 1;
}

/* Waits, at most 30 s, until the program's output satisfies fReady; false
 * at once when the program, or the one that feeds it, has ended without it.
 * The bound is time, not a count of readings: an output that grows fast
 * makes each reading slow. */
template <typename F> bool WaitForOutput(Process &p, F fReady, Process *ptrFeeder = nullptr)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (std::chrono::steady_clock::now() < deadline)
	{
		if (fReady(p.Stdout()))
			return true;
		if (!p.Running() || (ptrFeeder != nullptr && !ptrFeeder->Running()))
			return fReady(p.Stdout());
		uninterrupted::Sleep(std::chrono::milliseconds(5));
	}
	return fReady(p.Stdout());
}

/* A listening loopback socket on a free port, for stand-in servers. */
int Listener(uint16_t *ptrPort)
{
	int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in a{};
	a.sin_family = AF_INET;
	a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t n = sizeof a;
	if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 4) != 0 ||
		getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n) != 0)
		throw std::runtime_error("no listener");
	*ptrPort = ntohs(a.sin_port);
	return fd;
}

/* Accepts one connection of the client within ten seconds; -1 when none
 * came, at once when the client ended without one. */
int AcceptOne(int fdListen, Process &client)
{
	pollfd pfd{fdListen, POLLIN, 0};
	for (int i = 0; uninterrupted::Poll(&pfd, 1, 100) != 1; ++i)
		if (i == 100 || (!client.Running() && uninterrupted::Poll(&pfd, 1, 0) != 1))
			return -1;
	int fd = uninterrupted::Accept(fdListen, nullptr, nullptr, SOCK_CLOEXEC);
	timeval tv{10, 0};
	setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
	setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
	return fd;
}

class HostRoad : public ::testing::Test
{
protected:
	static void SetUpTestSuite() { hostapps::OwnNetwork(); }

	testfiles::TempDir dir{"hostroad"};
	/* The start of the test's time for programs that end by themselves. */
	const std::chrono::steady_clock::time_point tStart = std::chrono::steady_clock::now();

	std::unique_ptr<Process> Client(uint16_t wPort, const std::string &szEndianness = "ecLittleEndian",
									const std::string &szAddress = "127.0.0.1")
	{
		return std::make_unique<Process>(hostapps::Program("corvale_clientapplication_nt"),
										 std::vector<std::string>{szAddress, std::to_string(wPort), szEndianness},
										 dir.Dir(), "client");
	}
	/* The generated host server, listening when this returns (a fatal
	 * failure when it never did). Its listener is seen in the socket table,
	 * not probed: the server would take a probe for a client and be renewing
	 * its listener, not listening, when the first real one came. */
	void Server(uint16_t wPort, std::unique_ptr<Process> *ptrServer)
	{
		*ptrServer = std::make_unique<Process>(hostapps::Program("corvale_serverapplication_nt"),
											   std::vector<std::string>{"127.0.0.1", std::to_string(wPort)},
											   dir.Dir(), "server");
		Process &p = **ptrServer;
		ASSERT_TRUE(hostapps::WaitUntilListening(wPort, &p))
			<< "the server never listened on port " << wPort << "; " << p.Ending() << ": " << p.Stdout() << p.Stderr();
	}
};

} // namespace

TEST_F(HostRoad, WrongCommandLinesPrintTheUsageLine)
{
	const std::vector<std::vector<std::string>> theCommandLines = {
		{}, {"127.0.0.1", "4000"}, {"127.0.0.1", "4000", "x", "y"}, {"127.0.0.1", "port", "ecServerBigEndian"}};
	for (const auto &theArgs : theCommandLines)
	{
		Process p(hostapps::Program("corvale_clientapplication_nt"), theArgs, dir.Dir());
		ASSERT_EQ(p.Wait(hostapps::SecondsLeft(tStart)), 0) << theArgs.size() << " arguments: " << p.Ending();
		EXPECT_EQ(p.Stdout(), szName + szUsage) << theArgs.size() << " arguments";
	}
}

TEST_F(HostRoad, WithoutSimulationItConnectsNowhere)
{
	uint16_t wPort = 0;
	int fdListen = Listener(&wPort);
	Process p(hostapps::Program("corvale_clientapplication_nt_nosim"), {"127.0.0.1", std::to_string(wPort), "x"},
			  dir.Dir());
	ASSERT_EQ(p.Wait(hostapps::SecondsLeft(tStart)), 0) << p.Ending();
	EXPECT_EQ(p.Stdout(), szName);
	pollfd pfd{fdListen, POLLIN, 0};
	EXPECT_EQ(poll(&pfd, 1, 0), 0) << "nobody connected";
	close(fdListen);
}

// A log file that cannot be created: the name line, no connection, 0.
TEST_F(HostRoad, WithoutItsLogFileItConnectsNowhere)
{
	uint16_t wPort = 0;
	int fdListen = Listener(&wPort);
	std::filesystem::create_directory(dir / "corvale_clientapplication_nt.log");
	auto p = Client(wPort);
	ASSERT_EQ(p->Wait(hostapps::SecondsLeft(tStart)), 0) << p->Ending();
	EXPECT_EQ(p->Stdout(), szName);
	pollfd pfd{fdListen, POLLIN, 0};
	EXPECT_EQ(poll(&pfd, 1, 0), 0) << "nobody connected";
	close(fdListen);
}

// The generated client and server agree on every vector: no pass reports a
// difference. A pass can still be lost without one: the server listens only
// while it waits for its next client, so a client that connects before the
// server has closed its previous channel is dropped with that channel; such
// a pass shows its transfer errors and "Data Lost", and the next pass is
// served.
TEST_F(HostRoad, ClientAndServerAgreeOnEveryVector)
{
	const uint16_t wPort = hostapps::FreePort();
	std::unique_ptr<Process> pServer;
	ASSERT_NO_FATAL_FAILURE(Server(wPort, &pServer));
	auto pClient = Client(wPort);
	ASSERT_TRUE(WaitForOutput(*pClient, [](const std::string &s) { return GoodPasses(s) >= 50; }))
		<< "no 50 good passes; the client " << pClient->Ending() << ": " << pClient->Stdout();
	pClient->Stop();
	ASSERT_TRUE(pServer->Running());
	pServer->Stop();
	const std::string szOut = pClient->Stdout();
	ASSERT_EQ(szOut.substr(0, szName.size()), szName);
	const std::string szRest = std::regex_replace(szOut.substr(szName.size()),
												  std::regex(R"(\r\[[-\\|/]\] \d\d:\d\d:\d\d:\d+ )"), "");
	EXPECT_TRUE(std::regex_match(szRest, std::regex(R"(((ERROR :: [^\n]*\n)+Data Lost\n)*)"))) << szRest;
	const long nGood = GoodPasses(szOut);
	EXPECT_GE(nGood, 50);
	size_t nLost = 0;
	for (size_t i = szRest.find("Data Lost"); i != std::string::npos; i = szRest.find("Data Lost", i + 1))
		++nLost;
	/* How many passes are lost depends on how soon the loaded machine runs
	 * the server after each pass; but at most one pass can land on the
	 * listener being closed, and the server, just run, listens again before
	 * the next: a server that renews its listener late loses more. */
	EXPECT_LE(static_cast<long>(nLost), nGood) << "a lost pass is followed by a served one";
	EXPECT_EQ(pServer->Stdout(), "corvale_serverapplication_nt\n");
	EXPECT_EQ(pClient->Stderr(), "");
	EXPECT_EQ(pServer->Stderr(), "");
}

// The host server is little-endian: a client that takes it for big-endian
// sends 8192 as 2097152, which the server refuses, pass after pass, and then
// serves the next client that speaks its order.
TEST_F(HostRoad, ALengthInTheWrongByteOrderIsRefused)
{
	const uint16_t wPort = hostapps::FreePort();
	std::unique_ptr<Process> pServer;
	ASSERT_NO_FATAL_FAILURE(Server(wPort, &pServer));
	auto pClient = Client(wPort, "ecServerBigEndian");
	const std::string szWarning = "WARNING :: Refused a transfer of 2097152 elements; the vectors hold 65536.\n";
	ASSERT_TRUE(WaitForOutput(
		*pServer, [&](const std::string &s) { return s.find(szWarning + szWarning) != std::string::npos; }, pClient.get()))
		<< "no two refusals; the server " << pServer->Ending() << ", the client " << pClient->Ending() << ": "
		<< pServer->Stdout();
	pClient->Stop();
	EXPECT_EQ(GoodPasses(pClient->Stdout()), 0);
	EXPECT_NE(pClient->Stdout().find("Data Lost\n"), std::string::npos);
	auto pLittle = Client(wPort);
	ASSERT_TRUE(WaitForOutput(*pLittle, [](const std::string &s) { return GoodPasses(s) >= 5; }))
		<< "no 5 good passes after the refusals; the client " << pLittle->Ending() << ": " << pLittle->Stdout();
	pLittle->Stop();
	EXPECT_TRUE(pServer->Running());
}

// The record as it leaves the client: the length in the byte order the third
// argument names (any letter case), the address and port as given, the rest 0.
TEST_F(HostRoad, TheRecordCarriesTheLengthInTheServersByteOrder)
{
	struct
	{
		const char *szEndianness;
		uint8_t ucLength[4];
	} theCases[] = {
		{"ecServerBigEndian", {0x00, 0x00, 0x20, 0x00}},
		{"ECSERVERBIGENDIAN", {0x00, 0x00, 0x20, 0x00}},
		{"ecServerLittleEndian", {0x00, 0x20, 0x00, 0x00}},
		{"big", {0x00, 0x20, 0x00, 0x00}},
	};
	for (const auto &c : theCases)
	{
		uint16_t wPort = 0;
		int fdListen = Listener(&wPort);
		auto pClient = Client(wPort, c.szEndianness);
		int fd = AcceptOne(fdListen, *pClient);
		ASSERT_GE(fd, 0) << c.szEndianness << ": the client never connected; " << pClient->Ending();
		std::vector<uint8_t> r(40);
		ASSERT_TRUE(hostapps::ReceiveAll(fd, r.data(), r.size())) << c.szEndianness;
		EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 4), std::vector<uint8_t>(c.ucLength, c.ucLength + 4))
			<< c.szEndianness;
		std::vector<uint8_t> theExpected = hostapps::Record(0, wPort);
		EXPECT_EQ(std::vector<uint8_t>(r.begin() + 4, r.end()), std::vector<uint8_t>(theExpected.begin() + 4, theExpected.end()))
			<< c.szEndianness;
		pClient->Stop();
		close(fd);
		close(fdListen);
	}
}

// A pass counts as good only when the whole output came back equal: a
// server that alters one element, or closes before the output is complete,
// gets "Data Lost" for every pass and never a spinner mark.
TEST_F(HostRoad, APassIsGoodOnlyWhenTheWholeOutputArrivedEqual)
{
	enum enAnswer
	{
		ecEcho,
		ecAltered,
		ecShort
	};
	struct
	{
		const char *szWhat;
		enAnswer ecAnswer;
	} theCases[] = {{"one element altered", ecAltered}, {"half the output, then closed", ecShort}, {"an echo", ecEcho}};
	for (const auto &c : theCases)
	{
		uint16_t wPort = 0;
		int fdListen = Listener(&wPort);
		auto pClient = Client(wPort);
		for (int nPass = 0; nPass < 3; ++nPass)
		{
			int fd = AcceptOne(fdListen, *pClient);
			ASSERT_GE(fd, 0) << c.szWhat << ", pass " << nPass << ": the client never connected; " << pClient->Ending();
			std::vector<uint8_t> r(40);
			std::vector<double> v(nVectorSize);
			ASSERT_TRUE(hostapps::ReceiveAll(fd, r.data(), r.size()));
			ASSERT_TRUE(hostapps::ReceiveAll(fd, v.data(), v.size() * sizeof(double)));
			size_t nBytes = v.size() * sizeof(double);
			if (c.ecAnswer == ecAltered)
				v[4321] += 1.0;
			if (c.ecAnswer == ecShort)
				nBytes /= 2;
			ASSERT_TRUE(hostapps::SendAll(fd, v.data(), nBytes));
			if (c.ecAnswer != ecShort)
			{
				uint8_t ucAck = 0;
				ASSERT_TRUE(hostapps::ReceiveAll(fd, &ucAck, 1)) << c.szWhat << ", pass " << nPass << ": no acknowledgement";
				EXPECT_EQ(ucAck, 1);
			}
			close(fd);
		}
		// The third pass has ended once its result is out.
		ASSERT_TRUE(WaitForOutput(*pClient, [&](const std::string &s) {
			if (c.ecAnswer == ecEcho)
				return GoodPasses(s) >= 3;
			size_t n = 0;
			for (size_t i = s.find("Data Lost\n"); i != std::string::npos; i = s.find("Data Lost\n", i + 1))
				++n;
			return n >= 3;
		})) << c.szWhat << ": no result of the third pass; the client " << pClient->Ending() << ": " << pClient->Stdout();
		pClient->Stop();
		close(fdListen);
		const std::string szOut = pClient->Stdout();
		if (c.ecAnswer == ecEcho)
		{
			EXPECT_EQ(szOut.find("Data Lost"), std::string::npos) << szOut;
		}
		else
		{
			EXPECT_EQ(GoodPasses(szOut), 0) << c.szWhat << ": " << szOut;
		}
		if (c.ecAnswer == ecShort)
		{
			EXPECT_NE(szOut.find("ERROR :: Transfer Failed on vector receive.\n"), std::string::npos) << szOut;
		}
		EXPECT_EQ(pClient->Stderr(), "");
	}
}

// With no server every step fails and the pass is lost; once the server is
// there the passes are good again. An address longer than its array is cut.
TEST_F(HostRoad, WithoutAServerPassesAreLostUntilItComes)
{
	const uint16_t wPort = hostapps::FreePort();
	auto pClient = Client(wPort);
	ASSERT_TRUE(WaitForOutput(*pClient, [](const std::string &s) { return s.find("Data Lost\n") != std::string::npos; }))
		<< "no lost pass without a server; the client " << pClient->Ending() << ": " << pClient->Stdout();
	const std::string szBefore = pClient->Stdout();
	for (const char *szLine : {"ERROR :: Transfer failed on function control receive.\n",
							   "ERROR :: Transfer Failed on vector send.\n", "ERROR :: Transfer Failed on vector receive.\n",
							   "ERROR :: Transfer Failed on acknowledge.\n"})
		EXPECT_NE(szBefore.find(szLine), std::string::npos) << szLine;
	EXPECT_EQ(GoodPasses(szBefore), 0);

	std::unique_ptr<Process> pServer;
	ASSERT_NO_FATAL_FAILURE(Server(wPort, &pServer));
	ASSERT_TRUE(WaitForOutput(*pClient, [](const std::string &s) { return GoodPasses(s) >= 10; }))
		<< "no 10 good passes once the server came; the client " << pClient->Ending() << ": " << pClient->Stdout();
	pClient->Stop();
	pServer->Stop();

	auto pLong = Client(wPort, "ecLittleEndian", std::string(200, '1'));
	ASSERT_TRUE(WaitForOutput(*pLong, [](const std::string &s) { return s.find("Data Lost\n") != std::string::npos; }))
		<< "no lost pass to a cut address; the client " << pLong->Ending() << ": " << pLong->Stdout();
	EXPECT_TRUE(pLong->Running());
	pLong->Stop();
	EXPECT_EQ(pLong->Stderr(), "");
}
