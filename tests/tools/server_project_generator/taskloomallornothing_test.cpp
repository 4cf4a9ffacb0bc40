// taskloom's run is all or nothing, tried with the real program on real
// files: a disk that fills up partway, one write or close that fails among
// many, a file-size limit, folders bound read-only, a rename that fails, and
// real stop signals at several moments of a run of many devices.
// After every failed or stopped run the whole tree (names, kinds, modes,
// bytes) is compared with its snapshot from before; a stop leaves either the
// old tree or the complete new one. Files get the modes a plain create gives.
#include "tools/server_project_generator/taskloomrun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace taskloomtest;

namespace
{
/* The one line of a failed run, without its variable part. */
void ExpectOneLine(const RunResult &r, const std::string &szStart, const std::string &szEnd)
{
	EXPECT_EQ(r.status, 1) << r.err;
	EXPECT_EQ(r.out, "taskloom\n");
	EXPECT_EQ(r.err.rfind("taskloom: " + szStart, 0), 0u) << r.err;
	EXPECT_TRUE(r.err.size() >= szEnd.size() + 1 &&
				r.err.compare(r.err.size() - szEnd.size() - 1, szEnd.size() + 1, szEnd + "\n") == 0)
		<< r.err;
	EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
}

void ExpectAsBefore(const TreeEntries &before, const ScratchRoot &tree)
{
	const TreeEntries after = tree.SnapshotWithModes();
	EXPECT_TRUE(Changes(before, after).empty()) << "the tree is not as it was:\n" << ShownChanges(before, after);
}

/* tmpfs allots whole pages: what the files of a run of szList take. */
std::size_t PagesOfARun(const std::string &szList)
{
	ScratchRoot tree;
	tree.WriteList("Corvale.inp", szList);
	EXPECT_EQ(tree.Run({"Corvale.inp"}).status, 0);
	const std::size_t uPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
	std::size_t uPages = 0;
	for (auto &e : fs::recursive_directory_iterator(tree.root))
		if (e.is_regular_file() && e.path().filename() != "Corvale.inp")
			uPages += (e.file_size() + uPage - 1) / uPage;
	return uPages;
}

/* A file that leaves uLeft pages of the root's file system free. */
void FillUpTo(const ScratchRoot &tree, std::size_t uLeft)
{
	privatemounts::FillUpTo((tree.root / "filler").string(), uLeft);
}

/* Room for the first, small run and the filler. */
constexpr std::size_t kTmpfsBytes = 16u << 20;

struct FullDiskCase
{
	const char *name;
	double dLeft; /* of the pages the second run needs, what the disk has free */
};

void PrintTo(const FullDiskCase &c, std::ostream *os) { *os << c.name; }

class TaskloomFullDisk : public ::testing::TestWithParam<FullDiskCase>
{
};

// On a disk that fills up partway through a run, the run fails naming the
// file it could not write and leaves the tree as it was: the server class
// completed by hand below taskloom's banner survives byte for byte, the
// other files are the old ones, and no temporary and no new folder stay.
// With room again the same run completes.
TEST_P(TaskloomFullDisk, LeavesTheTreeAsItWas)
{
	const FullDiskCase &c = GetParam();
	PrivateMounts mounts;
	if (!mounts.Ready())
		GTEST_SKIP() << "no private mount namespace for a small tmpfs: " << mounts.Why();
	static const std::size_t uNeed = PagesOfARun(FortyOneDevices());
	ScratchRoot tree(mounts, kTmpfsBytes);
	ASSERT_EQ(tree.MountError(), "");
	ASSERT_NO_FATAL_FAILURE(CompleteCorvale(tree));
	const std::string szCompleted = ReadFile(tree.root / "libraries/server/classcorvale.cpp");
	tree.WriteList("Corvale.inp", FortyOneDevices());
	const std::size_t uLeft = static_cast<std::size_t>(static_cast<double>(uNeed) * c.dLeft);
	ASSERT_LT(uLeft, uNeed);
	ASSERT_NO_FATAL_FAILURE(FillUpTo(tree, uLeft));
	const TreeEntries before = tree.SnapshotWithModes();

	RunResult r = tree.Run({"Corvale.inp"});
	ExpectOneLine(r, "cannot write " + tree.realRoot + "/", ": No space left on device");
	ExpectAsBefore(before, tree);
	EXPECT_TRUE(ReadFile(tree.root / "libraries/server/classcorvale.cpp") == szCompleted)
		<< "the server class completed by hand is not kept";

	fs::remove(tree.root / "filler");
	RunResult again = tree.Run({"Corvale.inp"});
	EXPECT_EQ(again.status, 0) << again.err;
	EXPECT_EQ(tree.Temporaries(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskloomFullDisk,
						 ::testing::Values(FullDiskCase{"NoRoomLeft", 0.0}, FullDiskCase{"RoomForHalf", 0.5},
										   FullDiskCase{"RoomForAllButTheLastFiles", 0.98}),
						 [](const ::testing::TestParamInfo<FullDiskCase> &i) { return std::string(i.param.name); });

struct ReadOnlyCase
{
	const char *name;
	std::string szList;	/* the second run's Corvale.inp */
	const char *readOnly; /* below the root, bound read-only */
	const char *named;	/* the folder the refusal names */
};

void PrintTo(const ReadOnlyCase &c, std::ostream *os) { *os << c.name; }

class TaskloomReadOnly : public ::testing::TestWithParam<ReadOnlyCase>
{
};

// A folder the run cannot write into (here a read-only mount, which stops
// root as well) is refused before the first write, naming the folder: for a
// file its folder, for a folder still to be made the deepest one that is
// there. The server class completed by hand is kept.
TEST_P(TaskloomReadOnly, IsRefusedBeforeAnythingIsWritten)
{
	const ReadOnlyCase &c = GetParam();
	PrivateMounts mounts;
	if (!mounts.Ready())
		GTEST_SKIP() << "no private mount namespace for a read-only folder: " << mounts.Why();
	ScratchRoot tree(mounts, 0);
	ASSERT_NO_FATAL_FAILURE(CompleteCorvale(tree));
	tree.WriteList("Corvale.inp", c.szList);
	ASSERT_EQ(mounts.BindReadOnly(tree.realRoot + "/" + c.readOnly), "");
	ExpectRefused(tree, {"Corvale.inp"},
				  "cannot write into the directory " + tree.realRoot + "/" + c.named + ": Read-only file system");
}

std::string CorvaleList() { return ReadFile(kRepoDir / "_builds/_/Corvale.inp"); }

INSTANTIATE_TEST_SUITE_P(
	Cases, TaskloomReadOnly,
	::testing::Values(ReadOnlyCase{"OutputFolder", CorvaleList(), "_builds/host/corvale",
								   "_builds/host/corvale/clientapplications/clientapplication"},
					  ReadOnlyCase{"ScriptFolder", CorvaleList(), "bin/release/bin", "bin/release/bin"},
					  ReadOnlyCase{"FolderOfANewDevice", "NewEngine\n", "_builds/server/corvale/devices",
								   "_builds/server/corvale/devices"},
					  ReadOnlyCase{"ServerClassFolder", CorvaleList(), "libraries/server", "libraries/server"}),
	[](const ::testing::TestParamInfo<ReadOnlyCase> &i) { return std::string(i.param.name); });

/* A folder of the tree with three files. */
const std::string kProjectOfATest = "_builds/server/corvale/tests/acceptancetest/visualstudiowinnt";

struct RenameFaultCase
{
	const char *name;
	std::string target;				   /* below the root: its rename fails */
	std::vector<std::string> changed; /* the files before it whose bytes the run changes */
	std::string replacedFolder;		   /* below the root: found replaced by a file at that rename */
};

void PrintTo(const RenameFaultCase &c, std::ostream *os) { *os << c.name; }

class TaskloomRenameFault : public ::testing::TestWithParam<RenameFaultCase>
{
};

// A rename that fails, the one fault the checks cannot see, stops the run
// with a line that tells what is left: the files before it in the build
// order are in place, it and the ones after it are as they were, and no
// temporary stays. Temporaries that went with a folder replaced meanwhile
// are gone, not ones that could not be removed.
TEST_P(TaskloomRenameFault, TellsWhatIsInPlace)
{
	const RenameFaultCase &c = GetParam();
	ScratchRoot tree;
	ASSERT_NO_FATAL_FAILURE(CompleteCorvale(tree));
	const TreeEntries before = tree.SnapshotWithModes();
	const std::vector<std::string> files = Files(Manifest());
	const auto it = std::find(files.begin(), files.end(), c.target);
	ASSERT_NE(it, files.end());
	const std::size_t uBefore = static_cast<std::size_t>(it - files.begin());
	std::vector<std::string> env{"FILETRACE_FAIL_RENAME=" + tree.realRoot + "/" + c.target};
	if (!c.replacedFolder.empty())
		env.push_back("FILETRACE_REPLACE_FOLDER=" + tree.realRoot + "/" + c.replacedFolder);

	RunResult r = tree.RunIn(tree.WorkDir(), {"Corvale.inp"}, true, nullptr, env);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, "taskloom: cannot put " + tree.realRoot + "/" + c.target + " in place: " +
						 (c.replacedFolder.empty() ? "Input/output error" : "Not a directory") + "; the " +
						 std::to_string(uBefore) +
						 " files before it are in place, it and the " + std::to_string(files.size() - uBefore - 1) +
						 " after it are as they were\n");
	EXPECT_EQ(Changes(before, tree.SnapshotWithModes()), c.changed);
	EXPECT_EQ(tree.Temporaries(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(
	Cases, TaskloomRenameFault,
	::testing::Values(RenameFaultCase{"FirstFile", "_builds/_/taskloom.log", {}, ""},
					  RenameFaultCase{"ServerClassHeader", "include/server/classcorvale.h",
									  {"~ libraries/server/classcorvale.cpp"}, ""},
					  RenameFaultCase{"FolderReplacedByAFile", kProjectOfATest + "/corvale_acceptancetest.dsp",
									  {"~ " + kProjectOfATest, "~ include/server/classcorvale.h",
									   "~ libraries/server/classcorvale.cpp",
									   "- " + kProjectOfATest + "/corvale_acceptancetest.dsp",
									   "- " + kProjectOfATest + "/corvale_acceptancetest.mak",
									   "- " + kProjectOfATest + "/placeholder.txt"},
									  kProjectOfATest}),
	[](const ::testing::TestParamInfo<RenameFaultCase> &i) { return std::string(i.param.name); });

/* The files of the build order that a run writes bytes into (the others are
 * made empty), as the completed tree holds them. */
std::vector<std::string> FilesWithBytes(const ScratchRoot &tree)
{
	std::vector<std::string> v;
	for (const std::string &f : Files(Manifest()))
		if (fs::file_size(tree.root / f) > 0)
			v.push_back(f);
	return v;
}

struct WriteFaultCase
{
	const char *name;
	const char *setting; /* WRITEFAULT_WRITE or WRITEFAULT_CLOSE */
	long lNth;			 /* of the writes or closes of temporaries, from 1; 0 the last close */
	const char *reason;
};

void PrintTo(const WriteFaultCase &c, std::ostream *os) { *os << c.name; }

class TaskloomWriteFault : public ::testing::TestWithParam<WriteFaultCase>
{
};

// One write that fails among hundreds that succeed (a disk full for a
// moment), or a close that reports a write it could not complete (a network
// file system, a quota): the run fails naming the file, and the tree is as it
// was, the server class completed by hand included, with no temporary and no
// new folder left.
TEST_P(TaskloomWriteFault, LeavesTheTreeAsItWas)
{
	const WriteFaultCase &c = GetParam();
	ScratchRoot tree;
	ASSERT_NO_FATAL_FAILURE(CompleteCorvale(tree));
	/* Each temporary takes its bytes in one write and is closed once. */
	const bool bClose = std::string(c.setting) == "WRITEFAULT_CLOSE";
	const std::vector<std::string> files = bClose ? Files(Manifest()) : FilesWithBytes(tree);
	const long lNth = c.lNth > 0 ? c.lNth : static_cast<long>(files.size());
	ASSERT_LE(static_cast<std::size_t>(lNth), files.size());
	const std::string szFailing = files[static_cast<std::size_t>(lNth - 1)];
	const TreeEntries before = tree.SnapshotWithModes();

	RunResult r = tree.RunIn(tree.WorkDir(), {"Corvale.inp"}, true, nullptr,
							 {"WRITEFAULT_PATH=*/" + kTemporaryPrefix + "*",
							  std::string(c.setting) + "=" + std::to_string(lNth)});
	EXPECT_EQ(r.status, 1) << r.err;
	EXPECT_EQ(r.out, "taskloom\n");
	EXPECT_EQ(r.err, "taskloom: cannot write " + tree.realRoot + "/" + szFailing + ": " + c.reason + "\n");
	ExpectAsBefore(before, tree);
	EXPECT_EQ(tree.Temporaries(), std::vector<std::string>()) << "a temporary is left behind";
}

INSTANTIATE_TEST_SUITE_P(
	Cases, TaskloomWriteFault,
	::testing::Values(WriteFaultCase{"TheFirstWrite", "WRITEFAULT_WRITE", 1, "No space left on device"},
					  WriteFaultCase{"AWriteAmongMany", "WRITEFAULT_WRITE", 60, "No space left on device"},
					  WriteFaultCase{"ACloseAmongMany", "WRITEFAULT_CLOSE", 60, "Input/output error"},
					  WriteFaultCase{"TheLastClose", "WRITEFAULT_CLOSE", 0, "Input/output error"}),
	[](const ::testing::TestParamInfo<WriteFaultCase> &i) { return std::string(i.param.name); });

/* As `ulimit -f 8` sets it. */
constexpr long long kFileSizeLimit = 8 * 1024;

struct FileSizeLimitCase
{
	const char *name;
	bool bTreeThere; /* a complete tree of the same list from before, its server class completed */
};

void PrintTo(const FileSizeLimitCase &c, std::ostream *os) { *os << c.name; }

class TaskloomFileSizeLimit : public ::testing::TestWithParam<FileSizeLimitCase>
{
};

// A file-size limit is a write that fails like a full disk, not a kill that
// leaves the temporaries behind: the run names the first file larger than
// the limit, exits 1 and leaves the tree as it was. Without the limit the
// same run completes, and the file it named is indeed larger.
TEST_P(TaskloomFileSizeLimit, FailsLikeAFullDisk)
{
	const FileSizeLimitCase &c = GetParam();
	ScratchRoot tree;
	tree.WriteList("Trio.inp", "QuelixIIEngine\nEngine1\nEngine2\n");
	if (c.bTreeThere)
	{
		ASSERT_EQ(tree.Run({"Trio.inp"}).status, 0);
		for (const char *szClass : {"libraries/server/classtrio.cpp", "include/server/classtrio.h"})
			WriteFile(tree.root / szClass, Completed(ReadFile(tree.root / szClass)));
	}
	const TreeEntries before = tree.SnapshotWithModes();

	RunResult r = tree.RunIn(tree.WorkDir(), {"Trio.inp"}, false, nullptr, {}, kFileSizeLimit);
	EXPECT_NE(r.status, -1) << "taskloom did not exit: the limit's SIGXFSZ, unless ignored, kills it";
	ExpectOneLine(r, "cannot write " + tree.realRoot + "/", ": File too large");
	ExpectAsBefore(before, tree);
	EXPECT_EQ(tree.Temporaries(), std::vector<std::string>()) << "a temporary is left behind";

	const std::string szStart = "taskloom: cannot write " + tree.realRoot + "/";
	const std::string szEnd = ": File too large\n";
	ASSERT_GT(r.err.size(), szStart.size() + szEnd.size());
	const std::string szNamed = r.err.substr(szStart.size(), r.err.size() - szStart.size() - szEnd.size());
	RunResult whole = tree.Run({"Trio.inp"});
	ASSERT_EQ(whole.status, 0) << whole.err;
	EXPECT_GT(fs::file_size(tree.root / szNamed), static_cast<std::uintmax_t>(kFileSizeLimit)) << szNamed;
}

INSTANTIATE_TEST_SUITE_P(Cases, TaskloomFileSizeLimit,
						 ::testing::Values(FileSizeLimitCase{"OverATreeThatIsThere", true},
										   FileSizeLimitCase{"InAnEmptyRoot", false}),
						 [](const ::testing::TestParamInfo<FileSizeLimitCase> &i) { return std::string(i.param.name); });

/* umask set for the scope, and put back. */
class ScopedUmask
{
public:
	explicit ScopedUmask(mode_t uMask) : uPrevious(umask(uMask)) {}
	~ScopedUmask() { umask(uPrevious); }

private:
	mode_t uPrevious;
};

/* The permission bits as ls shows them in octal: "0640". */
std::string ModeOf(const fs::path &path)
{
	struct stat st;
	EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
	char szMode[8];
	std::snprintf(szMode, sizeof szMode, "%04o", unsigned(st.st_mode & 07777));
	return szMode;
}

// Every file a run writes has the mode a plain create gives under the user's
// umask, a file it replaces too (not the 0600 of a temporary); a folder it
// makes has a new folder's, and a folder that is there is used as it is.
TEST(TaskloomModes, AreThoseOfAPlainCreate)
{
	ScopedUmask mask(027);
	ScratchRoot tree;
	tree.WriteList("Corvale.inp", CorvaleList());
	ASSERT_EQ(tree.Run({"Corvale.inp"}).status, 0);
	for (const std::string &e : Manifest())
		EXPECT_EQ(ModeOf(tree.root / e.substr(2)), e[0] == 'd' ? "0750" : "0640") << e;

	const fs::path script = tree.root / "bin/debug/bin/startserver.bat";
	const fs::path folder = tree.root / "_builds/server/corvale/tests";
	ASSERT_EQ(chmod(script.c_str(), 0755), 0);
	ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
	ASSERT_EQ(tree.Run({"Corvale.inp"}).status, 0);
	EXPECT_EQ(ModeOf(script), "0640");
	EXPECT_EQ(ModeOf(folder), "0700");
}

/* Device names Dev1 to DevN, one a line. */
std::string Devices(int n)
{
	std::string s;
	for (int i = 1; i <= n; ++i)
		s += "Dev" + std::to_string(i) + "\n";
	return s;
}

/* The most devices a list may name: the longest run, with thousands of
 * files for the stop handler to know. Most cases take a list of 64. */
constexpr int kMostDevices = 255;
constexpr int kManyDevices = 64;
constexpr int kOldDevices = 8;

/* A moment of the run of many devices over the tree of 8, seen from outside. */
struct structRunState
{
	const ScratchRoot &tree;
	ino_t inoOldLog; /* of taskloom.log before the run */
	int iDevices;	/* of the run */
};

std::size_t DeviceFolders(const ScratchRoot &tree)
{
	std::error_code ec;
	auto it = fs::directory_iterator(tree.root / "_builds/server/huge/devices", ec);
	return ec ? 0 : static_cast<std::size_t>(std::distance(it, fs::directory_iterator()));
}

bool FirstTemporary(const structRunState &s)
{
	for (auto &e : fs::directory_iterator(s.tree.WorkDir()))
		if (e.path().filename().string().rfind(kTemporaryPrefix, 0) == 0)
			return true;
	return false;
}
bool FoldersBeingMade(const structRunState &s) { return DeviceFolders(s.tree) > kOldDevices; }
bool ManyTemporaries(const structRunState &s)
{
	return DeviceFolders(s.tree) >= static_cast<std::size_t>(s.iDevices / 2);
}
bool Renaming(const structRunState &s)
{
	struct stat st;
	return lstat((s.tree.WorkDir() / "taskloom.log").c_str(), &st) == 0 && st.st_ino != s.inoOldLog;
}

struct StopCase
{
	const char *name;
	int iSignal;
	bool (*moment)(const structRunState &); /* sent once this holds */
	bool bIgnored;							/* ignored from the start, as under nohup */
	bool bPuttingInPlace;					/* sent while the files are put in place, which a
											   fast run may end before it is seen */
	int iDevices = kManyDevices;
};

void PrintTo(const StopCase &c, std::ostream *os) { *os << c.name; }

class TaskloomStop : public ::testing::TestWithParam<StopCase>
{
};

// A stop signal at any moment of a run leaves either the old tree or the
// complete new one, never a mix, and no temporary: sent once the first
// temporary is there, while the device folders are made, once hundreds (or,
// with the most devices a list may name, thousands) of temporaries are
// there, and while the files are put in place (then the run completes
// first). The run ends by the signal, or exits 0 when it was
// done before the signal came; a signal ignored from the start stays
// ignored and the run completes. The complete new tree is the one a whole
// run gives afterwards.
TEST_P(TaskloomStop, LeavesTheOldTreeOrTheCompleteNewOne)
{
	const StopCase &c = GetParam();
	ScratchRoot tree;
	tree.WriteList("Huge.inp", Devices(kOldDevices));
	ASSERT_EQ(tree.Run({"Huge.inp"}).status, 0);
	for (const char *szClass : {"libraries/server/classhuge.cpp", "include/server/classhuge.h"})
		WriteFile(tree.root / szClass, Completed(ReadFile(tree.root / szClass)));
	tree.WriteList("Huge.inp", Devices(c.iDevices));
	const TreeEntries old = tree.SnapshotWithModes();
	struct stat log;
	ASSERT_EQ(lstat((tree.WorkDir() / "taskloom.log").c_str(), &log), 0);
	const structRunState state{tree, log.st_ino, c.iDevices};

	std::vector<int> ignored;
	if (c.bIgnored)
		ignored.push_back(c.iSignal);
	programrun::RunningProgram run({TASKLOOM_PATH, "Huge.inp"}, tree.WorkDir().string(), tree.base.string(),
								   ignored);
	const auto moment = run.WaitFor(std::chrono::seconds(kRunLimitSeconds), [&] { return c.moment(state); });
	ASSERT_NE(moment, programrun::RunningProgram::ecTimedOut)
		<< "the moment never came within " << kRunLimitSeconds << " s";
	ASSERT_TRUE(moment == programrun::RunningProgram::ecReady || c.bPuttingInPlace)
		<< "taskloom " << run.Describe() << " before the moment came";
	if (moment == programrun::RunningProgram::ecReady)
	{
		ASSERT_TRUE(run.Signal(c.iSignal));
	}
	ASSERT_TRUE(run.WaitEnd(std::chrono::seconds(kRunLimitSeconds)))
		<< "taskloom did not end within " << kRunLimitSeconds << " s of the signal";

	const bool bStopped = run.EndedBy(c.iSignal);
	const bool bDone = WIFEXITED(run.WaitStatus()) && WEXITSTATUS(run.WaitStatus()) == 0;
	ASSERT_TRUE(bDone || (bStopped && !c.bIgnored)) << "taskloom " << run.Describe() << ": " << run.Stderr();
	const TreeEntries now = tree.SnapshotWithModes();
	EXPECT_EQ(tree.Temporaries(), std::vector<std::string>());
	RunResult whole = tree.Run({"Huge.inp"});
	ASSERT_EQ(whole.status, 0) << whole.err;
	const TreeEntries complete = tree.SnapshotWithModes();
	const bool bComplete = now == complete;
	if (bDone || c.bPuttingInPlace || c.bIgnored)
	{
		EXPECT_TRUE(bComplete) << "taskloom " << run.Describe() << ", but the tree is not the complete new one:\n"
							   << ShownChanges(complete, now);
	}
	else if (!bComplete)
	{
		EXPECT_TRUE(Changes(old, now).empty()) << "taskloom " << run.Describe()
											   << ", but the tree is neither the old one nor the complete new one; "
												  "against the old one:\n"
											   << ShownChanges(old, now);
	}
}

INSTANTIATE_TEST_SUITE_P(
	Cases, TaskloomStop,
	::testing::Values(StopCase{"IntOnceATemporaryIsThere", SIGINT, FirstTemporary, false, false},
					  StopCase{"TermOnceATemporaryIsThere", SIGTERM, FirstTemporary, false, false},
					  StopCase{"HupOnceATemporaryIsThere", SIGHUP, FirstTemporary, false, false},
					  StopCase{"IntWhileFoldersAreMade", SIGINT, FoldersBeingMade, false, false},
					  StopCase{"TermWhileFoldersAreMade", SIGTERM, FoldersBeingMade, false, false},
					  StopCase{"HupWhileFoldersAreMade", SIGHUP, FoldersBeingMade, false, false},
					  StopCase{"IntAmongManyTemporaries", SIGINT, ManyTemporaries, false, false},
					  StopCase{"TermAmongManyTemporaries", SIGTERM, ManyTemporaries, false, false},
					  StopCase{"HupAmongManyTemporaries", SIGHUP, ManyTemporaries, false, false},
					  StopCase{"IntAmongThousandsOfTemporaries", SIGINT, ManyTemporaries, false, false, kMostDevices},
					  StopCase{"TermWhilePuttingThousandsInPlace", SIGTERM, Renaming, false, true, kMostDevices},
					  StopCase{"IntWhilePuttingInPlace", SIGINT, Renaming, false, true},
					  StopCase{"TermWhilePuttingInPlace", SIGTERM, Renaming, false, true},
					  StopCase{"HupWhilePuttingInPlace", SIGHUP, Renaming, false, true},
					  StopCase{"IgnoredHupAmongManyTemporaries", SIGHUP, ManyTemporaries, true, false},
					  StopCase{"IgnoredIntOnceATemporaryIsThere", SIGINT, FirstTemporary, true, false}),
	[](const ::testing::TestParamInfo<StopCase> &i) { return std::string(i.param.name); });

} // namespace
