// The demo program run as a user runs it: both configurations succeed and it
// says so in the words the README promises; the files it made are there.
#include <tools/payload_builder/payloadtestsupport.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace payloadtest;

namespace
{

size_t Count(const std::string &szText, const std::string &szWhat)
{
	size_t n = 0;
	for (size_t i = szText.find(szWhat); i != std::string::npos; i = szText.find(szWhat, i + 1))
		++n;
	return n;
}

TEST(PayloadDemo, ConfiguresTheSimulatedFpgaInBothModes)
{
	TempDir dir("payloaddemo");
	ProgramResult r = RunProgram(PAYLOADDEMO_EXECUTABLE, {"demo"}, dir.Dir(), dir.Dir());
	EXPECT_EQ(r.iExitStatus, 0) << r.szStdout << r.szStderr;
	EXPECT_EQ(Count(r.szStdout, "     DONE: high (the FPGA is configured)\n"), 2u) << r.szStdout;
	EXPECT_EQ(Count(r.szStdout, "     image that arrived equals the one sent: yes\n"), 2u);
	EXPECT_EQ(Count(r.szStdout, "     module loaded: yes"), 2u);
	EXPECT_EQ(Count(r.szStdout, "     cratestamp\n"), 2u);
	/* The library's own console lines stand indented with the demo's, under the upload that printed them. */
	EXPECT_EQ(Count(r.szStdout, "     the library says: FPGA Cleared\n"), 1u) << r.szStdout;
	EXPECT_EQ(Count(r.szStdout, "\nFPGA Cleared"), 0u) << r.szStdout;
	EXPECT_NE(r.szStdout.find("\nBoth configurations succeeded.\n"), std::string::npos);
	for (const char *szFile : {"design.img", "design.jbac", "parallel.payload", "jtag.payload", "jtag.header",
							   "jtag.bitstream", "jtag.module", "temp.bin", "cratestamp.log"})
		EXPECT_TRUE(std::filesystem::exists(dir / (std::string("demo/") + szFile))) << szFile;
}

TEST(PayloadDemo, WithoutAWorkingDirectoryItPrintsUsage)
{
	TempDir dir("payloaddemo");
	ProgramResult r = RunProgram(PAYLOADDEMO_EXECUTABLE, {}, dir.Dir(), dir.Dir());
	EXPECT_EQ(r.iExitStatus, 2);
	EXPECT_EQ(r.szStderr, "usage: payloaddemo <working directory>\n");
}

} // namespace
