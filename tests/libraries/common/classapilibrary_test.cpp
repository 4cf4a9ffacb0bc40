// Banner, spinner, Gaussian pairs, file opening and job statements.
#include <include/common/classapilibrary.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <regex>
#include <string>
#include <unistd.h>

namespace
{

TEST(ScalarTypes, HaveExactWidths)
{
	EXPECT_EQ(sizeof(apiBYTE), 1u);
	EXPECT_EQ(sizeof(apiWORD), 2u);
	EXPECT_EQ(sizeof(apiDWORD), 4u);
	EXPECT_EQ(sizeof(apiBOOL), 1u);
	EXPECT_EQ(sizeof(tagQWORD), 8u);
	EXPECT_EQ(ecAPIFunctionSuccessful, 0);
	EXPECT_EQ(ecAPIFunctionFailed, 1);
	EXPECT_EQ(ecAPIFunctionLastReturnCode, 2);
	EXPECT_EQ(ecLittleEndian, 0);
	EXPECT_EQ(ecBigEndian, 1);
	EXPECT_EQ(ecLastEndianCode, 2);
	EXPECT_EQ(TRUE, 1);
	EXPECT_EQ(FALSE, 0);
}

TEST(ReportRevisionLevel, PrintsBannerAndOverwritesRevision)
{
	classAPILibrary lib;
	memset(lib.szRevisionLevel, 'x', sizeof lib.szRevisionLevel - 1);
	lib.szRevisionLevel[sizeof lib.szRevisionLevel - 1] = '\0';
	testing::internal::CaptureStdout();
	EXPECT_EQ(lib.ReportRevisionLevel(), ecAPIFunctionSuccessful);
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_STREQ(lib.szRevisionLevel, "REV-20010116153400");
	std::regex banner(
		"This TAV API Library was last built on [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} at "
		"[0-9]{2}:[0-9]{2}:[0-9]{2}\n");
	EXPECT_TRUE(std::regex_match(out, banner)) << out;
}

// Each test case runs in its own process, so the spinner starts fresh here.
// The time it shows is checked against the clock read around each call, not
// against how fast a loaded machine gets through the loop.
TEST(ShowPinwheel, GlyphChangesEverySecondCallAndCountIsShared)
{
	classAPILibrary first;
	classAPILibrary second;
	const char glyphs[] = {'-', '\\', '|', '/'};
	const std::regex line("\r\\[(.)\\] ([0-9]{2}):([0-9]{2}):([0-9]{2}):([0-9]+) ");
	time_t tFirstBefore = 0, tFirstAfter = 0;
	for (int i = 0; i < 10; ++i)
	{
		SCOPED_TRACE(testing::Message() << "call " << i);
		classAPILibrary &lib = (i % 3 == 2) ? second : first;
		testing::internal::CaptureStdout();
		time_t tBefore = time(nullptr);
		EXPECT_EQ(lib.ShowPinwheel(), ecAPIFunctionSuccessful);
		time_t tAfter = time(nullptr);
		std::string out = testing::internal::GetCapturedStdout();
		if (i == 0)
		{
			tFirstBefore = tBefore;
			tFirstAfter = tAfter;
		}
		std::smatch m;
		ASSERT_TRUE(std::regex_match(out, m, line)) << out;
		EXPECT_EQ(m[1].str(), std::string(1, glyphs[(i % 8) / 2]));
		EXPECT_EQ(m[5].str(), std::to_string(i));
		long lElapsed = std::stol(m[2].str()) * 3600 + std::stol(m[3].str()) * 60 + std::stol(m[4].str());
		// The first call starts the clock; each later one shows the seconds
		// since, which lie between the readings around the two calls.
		if (i == 0)
		{
			EXPECT_EQ(lElapsed, 0);
		}
		EXPECT_GE(lElapsed, long(tBefore - tFirstAfter));
		EXPECT_LE(lElapsed, long(tAfter - tFirstBefore));
	}
}

TEST(ShowPinwheel, LineReachesTheConsoleWithoutNewline)
{
	// Standard output to a pipe is fully buffered; the spinner must still show.
	int fds[2];
	ASSERT_EQ(pipe(fds), 0);
	fflush(stdout);
	int saved = dup(1);
	ASSERT_GE(saved, 0);
	ASSERT_EQ(dup2(fds[1], 1), 1);
	setvbuf(stdout, nullptr, _IOFBF, 4096);
	classAPILibrary lib;
	lib.ShowPinwheel();
	char buf[64] = {};
	ssize_t n = read(fds[0], buf, sizeof buf - 1);
	dup2(saved, 1);
	close(saved);
	close(fds[0]);
	close(fds[1]);
	ASSERT_GT(n, 0);
	EXPECT_EQ(buf[0], '\r');
	EXPECT_EQ(buf[n - 1], ' ');
}

TEST(GenerateGaussian, DeliversStandardNormalPairs)
{
	classAPILibrary lib;
	srand(12345);
	const int kPairs = 20000;
	double sum = 0, sumSq = 0, cross = 0;
	for (int i = 0; i < kPairs; ++i)
	{
		double a = 0, b = 0;
		lib.GenerateGaussian(&a, &b);
		ASSERT_TRUE(std::isfinite(a) && std::isfinite(b));
		sum += a + b;
		sumSq += a * a + b * b;
		cross += a * b;
	}
	double n = 2.0 * kPairs;
	EXPECT_NEAR(sum / n, 0.0, 0.03);
	EXPECT_NEAR(sumSq / n, 1.0, 0.05);
	EXPECT_NEAR(cross / kPairs, 0.0, 0.03);
}

TEST(FileFind, OpensWithModeOrGivesNull)
{
	classAPILibrary lib;
	char path[] = "/tmp/tav_filefind_XXXXXX";
	int fd = mkstemp(path);
	ASSERT_GE(fd, 0);
	close(fd);
	FILE *fp = lib.FileFind(path, "w");
	ASSERT_NE(fp, nullptr);
	fputs("abc", fp);
	fclose(fp);
	fp = lib.FileFind(path, "r");
	ASSERT_NE(fp, nullptr);
	char buf[8] = {};
	EXPECT_EQ(fread(buf, 1, sizeof buf, fp), 3u);
	fclose(fp);
	unlink(path);
	EXPECT_EQ(lib.FileFind("/nonexistent/dir/file", "r"), nullptr);
	// A missing name or mode is a failed open, not a crash.
	EXPECT_EQ(lib.FileFind(nullptr, "r"), nullptr);
	EXPECT_EQ(lib.FileFind(path, nullptr), nullptr);
	EXPECT_EQ(lib.SubmitJob("anything at all"), ecAPIFunctionSuccessful);
}

} // namespace
