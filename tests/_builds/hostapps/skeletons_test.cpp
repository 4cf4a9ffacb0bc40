// The generated corvale tests and utilities run as processes: their command
// line, their passes, their log files, and the tutorial loading "test.tav"
// through the designated device (a good payload, damaged ones, none).
#include "hostappsprocess.h"

#include <payloadtestsupport.h>
#include <simfpgaimage.h>
#include <vxsimboard.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

using hostapps::Process;

namespace
{

const char *const szSkeletons[] = {"acceptancetest", "developmenttest", "productiontest", "regressiontest",
								   "tutorial", "uploadtavdevicepayload", "downloadtavdevicepayload"};

/* The spinner's marks for n passes: one per pass, counted from 0, and nothing else. */
bool MarksPasses(const std::string &szOut, size_t nPasses)
{
	std::string szRest = szOut;
	for (size_t i = 0; i < nPasses; ++i)
	{
		std::smatch m;
		if (!std::regex_search(szRest, m, std::regex(R"(^\r\[[-\\|/]\] \d\d:\d\d:\d\d:(\d+) )")) ||
			m[1] != std::to_string(i))
			return false;
		szRest = m.suffix();
	}
	return szRest.empty();
}

/* How many times the tutorial's module was loaded in dir. */
size_t Loads(const std::string &szDir)
{
	std::string szLog = szDir + "/tutorialmodule.log";
	if (!std::filesystem::exists(szLog))
		return 0;
	std::string s = testfiles::ReadFile(szLog);
	size_t n = 0;
	for (size_t i = s.find("loaded\n"); i != std::string::npos; i = s.find("loaded\n", i + 1))
		++n;
	return n;
}

/* A configuration image of the simulated FPGA. */
payloadtest::Bytes Image()
{
	return board::simfpga::MakeImage(board::simfpga::MakePayload(6000, 11));
}

/* A payload whose entry wIndex (0: the designated device) holds the image and the module. */
payloadtest::Bytes Payload(unsigned wIndex = 0)
{
	payloadtest::EntryValues v;
	v.dwVendorCode = VXSIM_BOARD_VENDOR_ID;
	v.dwDeviceID = VXSIM_BOARD_DEVICE_ID;
	v.wDeviceType = 1;
	return payloadtest::ExpectedPayload(wIndex, v, Image(), payloadtest::ReadFile(HOSTAPPS_MODULE));
}

class Skeletons : public ::testing::Test
{
protected:
	testfiles::TempDir dir{"skeletons"};
	/* The start of the test's time for programs that end by themselves. */
	const std::chrono::steady_clock::time_point tStart = std::chrono::steady_clock::now();

	/* Runs the program to its end; a fatal failure unless it ended with 0. */
	void Run(const std::string &szProgram, const std::vector<std::string> &theArgs, std::unique_ptr<Process> *ptrRun)
	{
		*ptrRun = std::make_unique<Process>(hostapps::Program(szProgram), theArgs, dir.Dir());
		Process &p = **ptrRun;
		ASSERT_EQ(p.Wait(hostapps::SecondsLeft(tStart)), 0)
			<< szProgram << ": " << p.Ending() << ": " << p.Stdout() << p.Stderr();
		EXPECT_EQ(p.Stderr(), "") << szProgram;
	}
};

} // namespace

// Each runs as many passes as it is told, one spinner mark each, and leaves
// its empty log file; without test.tav the tutorial loads nothing.
TEST_F(Skeletons, RunTheirPassesAndLeaveAnEmptyLog)
{
	for (const char *szApp : szSkeletons)
		for (size_t nPasses : {size_t(0), size_t(1), size_t(3)})
		{
			const std::string szName = std::string("corvale_") + szApp;
			std::unique_ptr<Process> p;
			ASSERT_NO_FATAL_FAILURE(Run(szName, {std::to_string(nPasses)}, &p));
			const std::string szOut = p->Stdout();
			ASSERT_EQ(szOut.substr(0, szName.size() + 1), szName + "\n") << szApp;
			EXPECT_TRUE(MarksPasses(szOut.substr(szName.size() + 1), nPasses)) << szApp << ": " << szOut;
			EXPECT_EQ(testfiles::ReadFile(dir / (szName + ".log")), "") << szApp;
			EXPECT_EQ(Loads(dir.Dir()), 0u);
		}
}

TEST_F(Skeletons, WrongCommandLinesPrintTheUsageLine)
{
	for (const char *szApp : szSkeletons)
		for (const auto &theArgs : {std::vector<std::string>{}, std::vector<std::string>{"1", "2"}})
		{
			const std::string szName = std::string("corvale_") + szApp;
			std::unique_ptr<Process> p;
			ASSERT_NO_FATAL_FAILURE(Run(szName, theArgs, &p));
			EXPECT_EQ(p->Stdout(), szName + "\nusage :: " + szName + " dwtestiterations\n");
			EXPECT_FALSE(std::filesystem::exists(dir / (szName + ".log")));
		}
}

// Each pass of the tutorial reads the payload through the designated device
// and loads its module into the running program.
TEST_F(Skeletons, TutorialLoadsThePayloadInEachPass)
{
	testfiles::WriteFile(dir / "test.tav", Payload());
	std::unique_ptr<Process> p;
	ASSERT_NO_FATAL_FAILURE(Run("corvale_tutorial", {"3"}, &p));
	EXPECT_TRUE(MarksPasses(p->Stdout().substr(std::string("corvale_tutorial\n").size()), 3)) << p->Stdout();
	EXPECT_EQ(Loads(dir.Dir()), 3u);
}

// The project completed for the simulated board: each pass configures the
// board's FPGA through the parallel port with the payload's image, which
// arrives whole and raises DONE, and loads the module.
TEST_F(Skeletons, TutorialConfiguresTheBoardsFpgaInEachPass)
{
	testfiles::WriteFile(dir / "test.tav", Payload());
	const std::string szDump = dir / "board.dump";
	setenv(VXSIM_BOARD_DUMP_VARIABLE, szDump.c_str(), 1);
	Process p(hostapps::Program("corvale_tutorial_board"), {"3"}, dir.Dir());
	unsetenv(VXSIM_BOARD_DUMP_VARIABLE);
	ASSERT_EQ(p.Wait(hostapps::SecondsLeft(tStart)), 0) << p.Ending() << ": " << p.Stdout() << p.Stderr();
	EXPECT_EQ(p.Stderr(), "");
	EXPECT_EQ(Loads(dir.Dir()), 3u);
	structVxsimBoardDump theDump;
	ASSERT_TRUE(ReadVxsimBoardDump(szDump, &theDump));
	EXPECT_EQ(theDump.configurations, 3u);
	EXPECT_EQ(theDump.done, 1u);
	EXPECT_EQ(theDump.loaded, 1u);
	EXPECT_EQ(theDump.error, 0u);
	EXPECT_EQ(theDump.setupviolations, 0u);
	EXPECT_EQ(theDump.bytes, Image());
}

// A payload that cannot be read is not used: nothing is loaded, nothing freed
// that was not allocated, and every pass still runs.
TEST_F(Skeletons, TutorialUsesNoPayloadItCouldNotRead)
{
	payloadtest::Bytes theGood = Payload();
	payloadtest::Bytes theHeaderOnly(theGood.begin(), theGood.begin() + 3080);
	payloadtest::Bytes theTruncated(theGood.begin(), theGood.end() - 100);
	payloadtest::Bytes theWrongSum = theGood;
	theWrongSum[3080 + 10] ^= 0xFF;
	payloadtest::Bytes theBadMagic = theGood;
	theBadMagic[0] ^= 0xFF;
	struct
	{
		const char *szWhat;
		payloadtest::Bytes theBytes;
	} theCases[] = {{"an empty file", {}},
					{"the header alone", theHeaderOnly},
					{"a truncated module", theTruncated},
					{"a bitstream that fails its checksum", theWrongSum},
					{"a wrong byte-order pattern", theBadMagic},
					{"only another device's entry", Payload(1)}};
	for (const auto &c : theCases)
	{
		testfiles::WriteFile(dir / "test.tav", c.theBytes);
		std::unique_ptr<Process> p;
		ASSERT_NO_FATAL_FAILURE(Run("corvale_tutorial", {"2"}, &p)) << c.szWhat;
		EXPECT_TRUE(MarksPasses(p->Stdout().substr(std::string("corvale_tutorial\n").size()), 2))
			<< c.szWhat << ": " << p->Stdout();
		EXPECT_EQ(Loads(dir.Dir()), 0u) << c.szWhat;
	}
}

// Without the simulation switch and with the shipped identifiers (-1, -1)
// the tutorial builds nothing and loads nothing.
TEST_F(Skeletons, TutorialWithoutSimulationDoesNothing)
{
	testfiles::WriteFile(dir / "test.tav", Payload());
	std::unique_ptr<Process> p;
	ASSERT_NO_FATAL_FAILURE(Run("corvale_tutorial_nosim", {"3"}, &p));
	EXPECT_EQ(p->Stdout(), "corvale_tutorial\n");
	EXPECT_EQ(Loads(dir.Dir()), 0u);
}

// A log file that cannot be created ends the program after its name line,
// before any pass.
TEST_F(Skeletons, WithoutTheirLogFileTheyRunNoPass)
{
	testfiles::WriteFile(dir / "test.tav", Payload());
	for (const char *szApp : szSkeletons)
	{
		const std::string szName = std::string("corvale_") + szApp;
		std::filesystem::create_directory(dir / (szName + ".log")); /* a directory is no file, even for root */
		std::unique_ptr<Process> p;
		ASSERT_NO_FATAL_FAILURE(Run(szName, {"2"}, &p));
		EXPECT_EQ(p->Stdout(), szName + "\n");
	}
	EXPECT_EQ(Loads(dir.Dir()), 0u);
}
