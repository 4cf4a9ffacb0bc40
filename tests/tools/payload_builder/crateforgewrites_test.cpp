// crateforge meeting a write that fails, tried with the real program on real
// files: a disk that fills up (a small tmpfs of its own), one write or the
// close failing among others that succeed (the write-fault library), a
// file-size limit. A failed run ends with status 1 and one line naming the
// payload and the reason, and leaves its folder as it was: the payload that
// was there byte for byte, and no temporary.
#include "payloadtestsupport.h"

#include <support/privatemounts.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace payloadtest;
namespace fs = std::filesystem;

namespace
{

/* Longer than any run here takes on a loaded machine; a hang fails instead. */
constexpr int kRunLimitSeconds = 30;

/* crateforge's copy unit: one write per piece of a blob. */
constexpr std::size_t kCopyChunk = 256u << 10;

const EntryValues kValues = {0xABCD, 1, 3, 0, 1};

std::vector<std::string> Argv()
{
	return {CRATEFORGE_EXECUTABLE, "3", "payload.bin", "x", "module.out", "design.bit", "ABCD", "1", "3", "0", "1"};
}

std::string Text(const Bytes &theBytes)
{
	return std::string(theBytes.begin(), theBytes.end());
}

/* The inputs of the first run, which writes the payload that is there, and
 * those of the run that fails: twelve whole copy units of bitstream and a
 * piece, then a module of one piece. Made once, as the text the files are
 * written from and compared with. */
constexpr std::size_t kBitstreamWrites = 13;

struct Blobs
{
	std::string szOldBitstream = Text(RandomBytes(300000, 31));
	std::string szOldModule = Text(RandomBytes(700, 32));
	Bytes theBitstream = RandomBytes((kBitstreamWrites - 1) * kCopyChunk + 5, 33);
	Bytes theModule = RandomBytes(5000, 34);
	std::string szNewBitstream = Text(theBitstream);
	std::string szNewModule = Text(theModule);
	std::string szNewPayload = Text(ExpectedPayload(3, kValues, theBitstream, theModule));
};

const Blobs &TheBlobs()
{
	static const Blobs blobs;
	return blobs;
}

/* A folder's files by name, with their bytes. */
using Folder = std::map<std::string, std::string>;

Folder Snapshot(const std::string &szDir)
{
	Folder files;
	for (const auto &e : fs::directory_iterator(szDir))
		files[e.path().filename().string()] =
			e.is_regular_file() ? ReadText(e.path().string()) : std::string("<not a regular file>");
	return files;
}

bool IsTemporary(const std::string &szName)
{
	return szName.rfind(".cratestamp.", 0) == 0;
}

std::vector<std::string> Temporaries(const std::string &szDir)
{
	std::vector<std::string> names;
	for (const auto &e : fs::directory_iterator(szDir))
		if (IsTemporary(e.path().filename().string()))
			names.push_back(e.path().filename().string());
	return names;
}

/* What differs, a line each; sizes rather than bytes, which run to megabytes. */
std::vector<std::string> Changes(const Folder &before, const Folder &after)
{
	std::vector<std::string> lines;
	for (const auto &e : after)
	{
		const auto it = before.find(e.first);
		const std::string szSize = std::to_string(e.second.size()) + " bytes";
		if (it == before.end())
			lines.push_back((IsTemporary(e.first) ? "a temporary is left behind: " : "new: ") + e.first + " (" +
							szSize + ")");
		else if (it->second != e.second)
			lines.push_back((e.first == "payload.bin" ? "the payload that was there has changed: "
													  : "changed: ") +
							e.first + " (" + szSize + ", was " + std::to_string(it->second.size()) + ")");
	}
	for (const auto &e : before)
		if (after.count(e.first) == 0)
			lines.push_back((e.first == "payload.bin" ? "the payload that was there is gone: " : "gone: ") + e.first);
	return lines;
}

/* The one line of a run that could not write its payload. szKilled tells
 * what a status of -1 (no normal exit) points to. */
void ExpectWriteFailure(const programrun::structRunResult &r, const std::string &szReason,
						const char *szKilled = "crateforge did not exit: ended by a signal or killed at the time limit")
{
	EXPECT_EQ(r.iStatus, 1) << (r.iStatus == -1  ? szKilled
								: r.iStatus == 0 ? "crateforge reported success although a write failed"
												 : "");
	EXPECT_EQ(r.szOut, "cratestamp\n");
	EXPECT_EQ(r.szErr, "cratestamp: payload.bin: cannot write payload file: " + szReason + "\n");
}

/* The folder of a run, reached by the test at szSeen: a payload written by a
 * first run (fnRun) with its log, and the inputs of the next run in place. */
void PrepareFolder(const std::string &szSeen, const std::function<programrun::structRunResult()> &fnRun)
{
	WriteFile(szSeen + "/design.bit", TheBlobs().szOldBitstream);
	WriteFile(szSeen + "/module.out", TheBlobs().szOldModule);
	const programrun::structRunResult first = fnRun();
	ASSERT_EQ(first.iStatus, 0) << "the first run, which writes the old payload: " << first.szErr;
	WriteFile(szSeen + "/design.bit", TheBlobs().szNewBitstream);
	WriteFile(szSeen + "/module.out", TheBlobs().szNewModule);
}

/* Room for the old payload, both sets of inputs and the new payload. */
constexpr std::size_t kTmpfsBytes = 8u << 20;

struct FullDiskCase
{
	const char *szName;
	double dShare;		/* of the pages the new payload takes, what is free */
	std::size_t uLess;	/* and so many pages less */
};

void PrintTo(const FullDiskCase &c, std::ostream *os)
{
	*os << c.szName;
}

class CrateforgeFullDisk : public ::testing::TestWithParam<FullDiskCase>
{
};

// On a disk that fills up before, halfway through or at the end of the new
// payload, the run fails naming the payload, and every file of the folder
// stays as it was. With room again the same run writes the payload.
TEST_P(CrateforgeFullDisk, LeavesThePayloadAsItWas)
{
	const FullDiskCase &c = GetParam();
	privatemounts::PrivateMounts mounts;
	if (!mounts.Ready())
		GTEST_SKIP() << "no private mount namespace for a small tmpfs: " << mounts.Why();
	TempDir dir{"crateforgewrites"};
	const std::string szBase = fs::canonical(dir.Dir()).string();
	const std::string szWork = szBase + "/work"; /* as crateforge sees it */
	ASSERT_TRUE(fs::create_directory(szWork));
	ASSERT_EQ(mounts.MountTmpfs(szWork, kTmpfsBytes), "");
	const std::string szSeen = mounts.View(szWork);
	/* Output and error are captured outside the tmpfs. */
	const auto fnRun = [&] { return mounts.RunCaptured(Argv(), nullptr, szWork, szBase, kRunLimitSeconds); };
	ASSERT_NO_FATAL_FAILURE(PrepareFolder(szSeen, fnRun));
	const std::size_t uNeed = privatemounts::PagesOf(TheBlobs().szNewPayload.size());
	const std::size_t uLeft = static_cast<std::size_t>(static_cast<double>(uNeed) * c.dShare) - c.uLess;
	ASSERT_LT(uLeft, uNeed);
	ASSERT_NO_FATAL_FAILURE(privatemounts::FillUpTo(szSeen + "/filler", uLeft));
	const Folder before = Snapshot(szSeen);

	ExpectWriteFailure(fnRun(), "No space left on device");
	EXPECT_EQ(Changes(before, Snapshot(szSeen)), std::vector<std::string>());

	fs::remove(szSeen + "/filler");
	const programrun::structRunResult again = fnRun();
	EXPECT_EQ(again.iStatus, 0) << "with room again: " << again.szErr;
	EXPECT_TRUE(ReadText(szSeen + "/payload.bin") == TheBlobs().szNewPayload)
		<< "with room again the payload is not the one of the new inputs";
	EXPECT_EQ(Temporaries(szSeen), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, CrateforgeFullDisk,
						 ::testing::Values(FullDiskCase{"NoRoomLeft", 0.0, 0}, FullDiskCase{"RoomForHalf", 0.5, 0},
										   FullDiskCase{"RoomForAllButTheLastPage", 1.0, 1}),
						 [](const ::testing::TestParamInfo<FullDiskCase> &i) { return std::string(i.param.szName); });

/* A folder of its own under /tmp with a payload already there, for the runs
 * on an ordinary disk. */
class CrateforgeOnDisk : public ::testing::Test
{
protected:
	TempDir dir{"crateforgewrites"};
	const std::string szWork = dir / "work";

	void SetUp() override
	{
		ASSERT_TRUE(fs::create_directory(szWork));
		ASSERT_NO_FATAL_FAILURE(PrepareFolder(szWork, [&] { return Run(programrun::structRunOptions()); }));
	}

	/* Output and error are captured beside the folder, not in it. */
	programrun::structRunResult Run(programrun::structRunOptions options)
	{
		options.szCaptureDir = dir.Dir();
		options.iLimitSeconds = kRunLimitSeconds;
		return programrun::Run(Argv(), szWork, options);
	}
};

struct WriteFaultCase
{
	const char *szName;
	std::string szFault; /* the write-fault setting */
	const char *szReason;
};

void PrintTo(const WriteFaultCase &c, std::ostream *os)
{
	*os << c.szName;
}

class CrateforgeWriteFault : public CrateforgeOnDisk, public ::testing::WithParamInterface<WriteFaultCase>
{
};

// One write to the temporary fails, or its close, while every other call
// succeeds: the run fails naming the payload, and the folder stays as it was.
TEST_P(CrateforgeWriteFault, LeavesThePayloadAsItWas)
{
	const WriteFaultCase &c = GetParam();
	const Folder before = Snapshot(szWork);
	const std::vector<std::string> env =
		programrun::PreloadedEnvironment(WRITEFAULT_LIBRARY, {"WRITEFAULT_PATH=*/.cratestamp.*", c.szFault});
	programrun::structRunOptions options;
	options.ptrEnv = &env;

	ExpectWriteFailure(Run(options), c.szReason);
	EXPECT_EQ(Changes(before, Snapshot(szWork)), std::vector<std::string>());
}

/* The writes to the temporary, counted from 1: the header, a write per piece
 * of the bitstream, one for the module, then the header again with its sums. */
INSTANTIATE_TEST_SUITE_P(
	Cases, CrateforgeWriteFault,
	::testing::Values(
		WriteFaultCase{"FirstWriteTheHeader", "WRITEFAULT_WRITE=1", "No space left on device"},
		WriteFaultCase{"WriteInTheMiddleOfTheBitstream", "WRITEFAULT_WRITE=" + std::to_string(1 + kBitstreamWrites / 2),
					   "No space left on device"},
		WriteFaultCase{"WriteOfTheModule", "WRITEFAULT_WRITE=" + std::to_string(2 + kBitstreamWrites),
					   "No space left on device"},
		WriteFaultCase{"LastWriteTheHeaderWithItsSums", "WRITEFAULT_WRITE=" + std::to_string(3 + kBitstreamWrites),
					   "No space left on device"},
		WriteFaultCase{"Close", "WRITEFAULT_CLOSE=1", "Input/output error"}),
	[](const ::testing::TestParamInfo<WriteFaultCase> &i) { return std::string(i.param.szName); });

struct FileSizeCase
{
	const char *szName;
	long long llLimit; /* bytes, below the new payload's size */
};

void PrintTo(const FileSizeCase &c, std::ostream *os)
{
	*os << c.szName;
}

class CrateforgeFileSizeLimit : public CrateforgeOnDisk, public ::testing::WithParamInterface<FileSizeCase>
{
};

// A file-size limit (ulimit -f) reached while the payload is written fails
// the run as a full disk does, instead of killing it with the temporary left
// behind. The old payload may be larger than the limit: it is not rewritten.
TEST_P(CrateforgeFileSizeLimit, FailsLikeAFullDisk)
{
	const FileSizeCase &c = GetParam();
	const Folder before = Snapshot(szWork);
	programrun::structRunOptions options;
	options.llFileSizeLimit = c.llLimit;

	ExpectWriteFailure(Run(options), "File too large",
					   "crateforge did not exit: the file-size limit ended it by SIGXFSZ, which it must ignore");
	EXPECT_EQ(Changes(before, Snapshot(szWork)), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
	Cases, CrateforgeFileSizeLimit,
	/* The old payload is 303780 bytes: a limit below it must not touch it. */
	::testing::Values(FileSizeCase{"WithinTheHeader", 1000}, FileSizeCase{"BelowTheOldPayload", 200 << 10},
					  FileSizeCase{"HalfwayThroughTheBitstream", 3 << 19}),
	[](const ::testing::TestParamInfo<FileSizeCase> &i) { return std::string(i.param.szName); });

} // namespace
