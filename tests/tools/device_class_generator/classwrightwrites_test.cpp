// classwright meeting writes that fail, tried with the real program on real
// files: a small tmpfs over the device folder filled up to several levels,
// and a file-size limit. A failed run ends with status 1 and one line naming
// the output it could not write and why, and leaves the device folder byte
// for byte as it was: the class that was there, the user's edited
// simulation file, no fresh one beside it and no temporary.
#include "tools/device_class_generator/classwrightrun.h"

#include <support/privatemounts.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace classwrighttest;
using privatemounts::PagesOf;
using privatemounts::PrivateMounts;

namespace
{
using Outputs = std::map<std::string, std::string>; /* file name -> bytes */

/* The device folder as classwright names it in its messages. */
const std::string kDeviceDir = "../../_builds/server/labrig/devices/probe/";

/* The outputs of a run over an edited user-simulation file, in the order
 * classwright writes and closes them; the empty page last. */
const char *const kOutputs[] = {"classprobe.h", "classprobe.cpp", "classprobeusersim.cpp.newrev",
								"classprobeports.h", "classprobe.html"};

const std::string kSmallList = "CTL 0 0 32 1 1 1 0 apiDWORD\nSTAT 4 0 8 1 0 1 0 apiBYTE\n";

/* Registers enough that the header, source and simulation file take hundreds
 * of KiB to MiBs, each written in many chunks, while a run stays well under a
 * second. */
constexpr unsigned kLargeListRecords = 2000;

const std::string &LargeList()
{
	static const std::string list = [] {
		std::string s;
		char line[64];
		for (unsigned i = 0; i < kLargeListRecords; ++i)
		{
			std::snprintf(line, sizeof line, "R%u %X %u 8 1 1 1 0 apiDWORD\n", i, (i * 4) & 0xFFFFu, (i % 4) * 8);
			s += line;
		}
		return s;
	}();
	return list;
}

/* What the large list gives on a disk with room, over an edited
 * user-simulation file: what a failed run must not leave, and what the same
 * run leaves once there is room. Empty when that run failed. */
const Outputs &LargeClass()
{
	static const Outputs files = [] {
		ScratchTree tree;
		const fs::path dir = tree.MakeDeviceDir("labrig", "probe");
		WriteFile(dir / "classprobeusersim.cpp", "edited\n");
		WriteFile(tree.WorkDir() / "Probe.txt", LargeList());
		const RunResult r = tree.Run({"labrig", "Probe.txt", "classDevice"});
		Outputs m;
		EXPECT_EQ(r.status, 0) << r.err;
		if (r.status == 0)
			for (const char *name : kOutputs)
				m[name] = ReadFile(dir / name);
		return m;
	}();
	return files;
}

/* The temporaries in the device folder that its snapshot `before` (of the
 * server folder) does not hold, by name. */
std::string TemporariesLeft(const fs::path &device, const std::map<std::string, std::string> &before)
{
	std::string s;
	for (auto &e : fs::directory_iterator(device))
	{
		const std::string name = e.path().filename().string();
		if (name.rfind(".classprobe.", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp" &&
			!before.count("labrig/devices/probe/" + name))
			s += (s.empty() ? "" : ", ") + name;
	}
	return s;
}

std::string CannotWrite(const std::string &output, const std::string &why)
{
	return "classwright: cannot write \"" + kDeviceDir + output + "\": " + why + "\n";
}

/* A build tree whose device folder is a small tmpfs in the namespace of the
 * mounts: classwright runs there, the test reaches the folder through it.
 * The working directory lies outside the tmpfs, on the normal disk. */
class MountedTree
{
	const PrivateMounts &mounts;
	testfiles::TempDir scratch{"classwright"};
	const fs::path realRoot = fs::canonical(scratch.Dir()); /* the namespace needs it canonical */
	std::string szMountError;

public:
	MountedTree(const PrivateMounts &theMounts, std::size_t uBytes) : mounts(theMounts)
	{
		const fs::path device = realRoot / "_builds" / "server" / "labrig" / "devices" / "probe";
		fs::create_directories(WorkDir());
		fs::create_directories(device);
		szMountError = mounts.MountTmpfs(device.string(), uBytes);
	}

	const std::string &MountError() const { return szMountError; }
	fs::path WorkDir() const { return realRoot / "_builds" / "_"; }
	fs::path Server() const { return mounts.View((realRoot / "_builds" / "server").string()); }
	fs::path Device() const { return Server() / "labrig" / "devices" / "probe"; }

	RunResult Run() const
	{
		const programrun::structRunResult run = mounts.RunCaptured(
			{CLASSWRIGHT_PATH, "labrig", "Probe.txt", "classDevice"}, nullptr, WorkDir().string(), realRoot.string(),
			kRunLimitSeconds);
		RunResult r;
		r.status = run.iStatus;
		r.out = run.szOut;
		r.err = run.szErr;
		return r;
	}
};

/* Beyond the pages of the large class: room for the first, small one. */
constexpr std::size_t kSmallClassPages = 64;

struct FullDiskCase
{
	const char *name;
	std::size_t (*room)(std::size_t uNeed); /* pages free for a run that needs uNeed */
	const char *runsOutIn;					/* the output in whose pages the room ends */
	bool bNamed;							/* the line names it; otherwise any output written */
};

void PrintTo(const FullDiskCase &c, std::ostream *os) { *os << c.name; }

class ClasswrightFullDisk : public ::testing::TestWithParam<FullDiskCase>
{
};

// On a disk that fills up while the large class is written, the run fails
// naming the output it could not write, and the device folder stays as it
// was: the old class, the user's edited simulation file, no .newrev and no
// temporary. With room again the same run writes the large class.
TEST_P(ClasswrightFullDisk, LeavesTheClassAsItWas)
{
	const FullDiskCase &c = GetParam();
	const Outputs &large = LargeClass();
	ASSERT_EQ(large.size(), std::size(kOutputs)) << "the large list does not generate on a disk with room";
	/* tmpfs allots whole pages; the outputs take them in the order written. */
	std::size_t uNeed = 0, uBefore = 0;
	for (const char *name : kOutputs)
	{
		if (name == std::string(c.runsOutIn))
			uBefore = uNeed;
		uNeed += PagesOf(large.at(name).size());
	}
	const std::size_t uRoom = c.room(uNeed);
	const std::size_t uThrough = uBefore + PagesOf(large.at(c.runsOutIn).size());
	ASSERT_TRUE(uBefore <= uRoom && uRoom < uThrough)
		<< "with " << uRoom << " of the " << uNeed << " pages free the room does not end in " << c.runsOutIn
		<< " (its pages are " << uBefore << " to " << uThrough << "): the large list no longer fits this row";

	PrivateMounts mounts;
	if (!mounts.Ready())
		GTEST_SKIP() << "no private mount namespace for a small tmpfs: " << mounts.Why();
	MountedTree tree(mounts, (uNeed + kSmallClassPages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
	ASSERT_EQ(tree.MountError(), "");
	const fs::path device = tree.Device();
	WriteFile(tree.WorkDir() / "Probe.txt", kSmallList);
	const RunResult first = tree.Run();
	ASSERT_EQ(first.status, 0) << first.err;
	const std::string szEdited = ReadFile(device / "classprobeusersim.cpp") + "/* completed by hand */\n";
	WriteFile(device / "classprobeusersim.cpp", szEdited);
	WriteFile(tree.WorkDir() / "Probe.txt", LargeList());
	/* Taken before the filler, and compared once it is gone again: no need to
	 * read its MiBs twice. classwright never touches it. */
	const auto before = ScratchTree::Snapshot(tree.Server());
	ASSERT_NO_FATAL_FAILURE(privatemounts::FillUpTo((device / "filler").string(), uRoom));

	const RunResult r = tree.Run();
	EXPECT_EQ(r.status, 1) << (r.status == 0 ? "classwright ended as if every file had been written" : r.err);
	EXPECT_EQ(r.out, "unitsmith\n");
	if (c.bNamed)
		EXPECT_EQ(r.err, CannotWrite(c.runsOutIn, "No space left on device"))
			<< "not the line for the output the room ends in";
	else
	{
		bool bNamed = false;
		for (std::size_t i = 0; i + 1 < std::size(kOutputs); ++i)
			bNamed = bNamed || r.err == CannotWrite(kOutputs[i], "No space left on device");
		EXPECT_TRUE(bNamed) << "not the line for an output classwright writes: " << r.err;
	}
	EXPECT_EQ(TemporariesLeft(device, before), "") << "temporaries left behind";
	fs::remove(device / "filler");
	EXPECT_EQ(ScratchTree::Differences(before, ScratchTree::Snapshot(tree.Server())), "")
		<< "the device folder is not as it was";
	EXPECT_TRUE(ReadFile(device / "classprobeusersim.cpp") == szEdited) << "the user's edited file is not kept";

	/* A second run over what a failed one left proves nothing more. */
	if (HasFailure())
		return;
	const RunResult again = tree.Run();
	EXPECT_EQ(again.status, 0) << again.err;
	EXPECT_EQ(again.err, "");
	std::map<std::string, std::string> expected{{"classprobeusersim.cpp", "file: " + szEdited}};
	for (const auto &[name, bytes] : large)
		expected[name] = "file: " + bytes;
	EXPECT_EQ(ScratchTree::Differences(expected, ScratchTree::Snapshot(device)), "")
		<< "with room again the run does not write the large class";
}

INSTANTIATE_TEST_SUITE_P(
	Cases, ClasswrightFullDisk,
	::testing::Values(
		// The first chunk of the header finds no page.
		FullDiskCase{"NoRoomLeft", [](std::size_t) -> std::size_t { return 0; }, "classprobe.h", true},
		// Partway through the simulation file. The last part of each file is
		// held back in buffers and written later, so which output the line
		// names depends on them.
		FullDiskCase{"RoomForHalf", [](std::size_t uNeed) { return uNeed / 2; }, "classprobeusersim.cpp.newrev",
					 false},
		// stdio holds the last part of each file until it is closed, so every
		// write succeeds and closing ports.h, the last file with bytes, fails.
		FullDiskCase{"RoomForAllButOnePage", [](std::size_t uNeed) { return uNeed - 1; }, "classprobeports.h",
					 true}),
	[](const ::testing::TestParamInfo<FullDiskCase> &i) { return std::string(i.param.name); });

struct FileSizeCase
{
	const char *name;
	const char *named;					   /* the output the limit stops */
	long long (*limit)(const Outputs &large); /* the largest file classwright may write, in bytes */
};

void PrintTo(const FileSizeCase &c, std::ostream *os) { *os << c.name; }

class ClasswrightFileSizeLimit : public ::testing::TestWithParam<FileSizeCase>
{
};

// Under a file-size limit (ulimit -f) the large class fails like one on a
// full disk, over a class already there: status 1, not an end by SIGXFSZ,
// one line naming the output, and the folder as it was.
TEST_P(ClasswrightFileSizeLimit, FailsLikeAFullDisk)
{
	const FileSizeCase &c = GetParam();
	const Outputs &large = LargeClass();
	ASSERT_EQ(large.size(), std::size(kOutputs)) << "the large list does not generate without a limit";
	const long long llLimit = c.limit(large);
	ASSERT_GT(static_cast<long long>(large.at(c.named).size()), llLimit)
		<< c.named << " fits the limit: the large list no longer fits this row";
	ScratchTree tree;
	const fs::path device = tree.MakeDeviceDir("labrig", "probe");
	WriteFile(tree.WorkDir() / "Probe.txt", kSmallList);
	const RunResult first = tree.Run({"labrig", "Probe.txt", "classDevice"});
	ASSERT_EQ(first.status, 0) << first.err;
	WriteFile(tree.WorkDir() / "Probe.txt", LargeList());
	const fs::path server = tree.root / "_builds" / "server";
	const auto before = ScratchTree::Snapshot(server);

	programrun::structRunOptions options;
	options.szCaptureDir = tree.root.string();
	options.iLimitSeconds = kRunLimitSeconds;
	options.llFileSizeLimit = llLimit;
	const programrun::structRunResult r =
		programrun::Run({CLASSWRIGHT_PATH, "labrig", "Probe.txt", "classDevice"}, tree.WorkDir().string(), options);
	EXPECT_EQ(r.iStatus, 1) << (r.iStatus == -1  ? "classwright did not exit by itself: a file-size limit ends a "
												   "program by SIGXFSZ unless it ignores the signal"
								: r.iStatus == 0 ? "classwright ended as if every file had been written"
												 : r.szErr);
	EXPECT_EQ(r.szOut, "unitsmith\n");
	EXPECT_EQ(r.szErr, CannotWrite(c.named, "File too large")) << "not the line for the first output the limit stops";
	EXPECT_EQ(TemporariesLeft(device, before), "") << "temporaries left behind";
	EXPECT_EQ(ScratchTree::Differences(before, ScratchTree::Snapshot(server)), "")
		<< "the device folder is not as it was";
}

INSTANTIATE_TEST_SUITE_P(
	Cases, ClasswrightFileSizeLimit,
	::testing::Values(
		// The header's first chunk goes past the limit.
		FileSizeCase{"WhileWriting", "classprobe.h", [](const Outputs &) { return 8192LL; }},
		// One byte short of the largest output, written third: its writes
		// fit, and the limit is met when stdio writes the rest at the close.
		FileSizeCase{"OnlyAtClose", "classprobeusersim.cpp.newrev",
					 [](const Outputs &large) {
						 return static_cast<long long>(large.at("classprobeusersim.cpp.newrev").size()) - 1;
					 }},
		// One byte short of the header: the source's writes fail, and the
		// header would only fail at its close, which comes later.
		FileSizeCase{"WriteBeforeAnEarlierClose", "classprobe.cpp",
					 [](const Outputs &large) {
						 return static_cast<long long>(large.at("classprobe.h").size()) - 1;
					 }}),
	[](const ::testing::TestParamInfo<FileSizeCase> &i) { return std::string(i.param.name); });
} // namespace
