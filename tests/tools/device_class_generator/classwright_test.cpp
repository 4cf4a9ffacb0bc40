// classwright run as a program in scratch build trees: exact output files,
// the rule that protects an edited user-simulation file, failures that leave
// the tree as it was, and input whose names are too long or hold bytes a
// terminal line cannot show.
#include "tools/device_class_generator/classwrightrun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>

using namespace classwrighttest;

namespace
{
const fs::path kGolden = GOLDEN_DIR;
const fs::path kEngine = ENGINE_DIR;

const char *const kSuffixes[] = {".h", ".cpp", "usersim.cpp", "ports.h"};

/* The files of one run as the generator names them. */
std::vector<std::string> OutputNames(const std::string &dev)
{
	std::vector<std::string> v;
	for (const char *s : kSuffixes)
		v.push_back("class" + dev + s);
	return v;
}

struct GoldenCase
{
	const char *list;
	const char *server; /* as typed */
	const char *base;   /* as typed */
	const char *dev;    /* lower case: directory and file names */
	const char *err;    /* the warnings about records not read as written */
};

void PrintTo(const GoldenCase &c, std::ostream *os) { *os << c.list; }

class ClasswrightGolden : public ::testing::TestWithParam<GoldenCase>
{
};

// Register lists with skipped records, prefixed and unprefixed numbers,
// records spanning lines and sharing a line, base classes typed in other cases.
TEST_P(ClasswrightGolden, WritesTheExpectedBytes)
{
	const GoldenCase &c = GetParam();
	ScratchTree tree;
	fs::copy_file(kGolden / "_builds" / "_" / c.list, tree.WorkDir() / c.list);
	fs::path dir = tree.MakeDeviceDir("labrig", c.dev);

	RunResult r = tree.Run({c.server, c.list, c.base});
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out, "unitsmith\n");
	EXPECT_EQ(r.err, c.err);

	fs::path golden = kGolden / "_builds" / "server" / "labrig" / "devices" / c.dev;
	for (const std::string &name : OutputNames(c.dev))
		EXPECT_EQ(ReadFile(dir / name), ReadFile(golden / name)) << name;
	std::string html = "class" + std::string(c.dev) + ".html";
	ASSERT_TRUE(fs::is_regular_file(dir / html));
	EXPECT_EQ(fs::file_size(dir / html), 0u);
	EXPECT_EQ(ScratchTree::Snapshot(dir).size(), 5u) << "only the five files are left";
}

INSTANTIATE_TEST_SUITE_P(
	Lists, ClasswrightGolden,
	::testing::Values(
		GoldenCase{"Sensor.txt", "LabRig", "classdevice", "sensor",
				   "classwright: Sensor.txt:2: warning: register \"CONTROL\" reinterpreted: offset \"12345\" "
				   "does not fit 16 bits and is taken as 0x2345\n"
				   "classwright: Sensor.txt:4: warning: record \"BOGUS\" skipped: offset \"zz\" is not a "
				   "hexadecimal number; the next record starts at \"zz\"\n"
				   "classwright: Sensor.txt:4: warning: register \"zz\" reinterpreted: it starts at \"zz\", "
				   "where the skipped record stopped\n"
				   "classwright: Sensor.txt:5: warning: register \"MODE\" reinterpreted: start bit \"-1\" does "
				   "not fit 0 to 65535 and is taken as 65535; initial value \"-1\" is taken as 0xFFFFFFFF\n"},
		GoldenCase{"Probe.txt", "LABRIG", "CLASSTAVDEVICE", "probe", ""},
		GoldenCase{"Blank.txt", "labrig", "classPCIDevice", "blank", ""}),
	[](const ::testing::TestParamInfo<GoldenCase> &i) { return std::string(i.param.dev); });

// The committed engine sources are the generator's text for its register list.
TEST(ClasswrightEngine, RegeneratesTheCommittedEngine)
{
	ScratchTree tree;
	fs::copy_file(kEngine / "QuelixIIEngine.txt", tree.WorkDir() / "QuelixIIEngine.txt");
	fs::path dir = tree.MakeDeviceDir("corvale", "quelixiiengine");

	RunResult r = tree.Run({"corvale", "QuelixIIEngine.txt", "classTAVDevice"});
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.err, "");
	for (const std::string &name : OutputNames("quelixiiengine"))
		EXPECT_EQ(ReadFile(dir / name), ReadFile(kEngine / name)) << name;
}

// The device name ends at the first dot of the list's name: Probe.v2.txt is
// the device Probe, and its files are those of Probe.txt.
TEST(ClasswrightNames, DeviceNameEndsAtTheFirstDot)
{
	ScratchTree tree;
	WriteFile(tree.WorkDir() / "Probe.v2.txt", ReadFile(kGolden / "_builds" / "_" / "Probe.txt"));
	fs::path dir = tree.MakeDeviceDir("labrig", "probe");

	RunResult r = tree.Run({"labrig", "Probe.v2.txt", "classTAVDevice"});
	ASSERT_EQ(r.status, 0) << r.err;
	fs::path golden = kGolden / "_builds" / "server" / "labrig" / "devices" / "probe";
	for (const std::string &name : OutputNames("probe"))
		EXPECT_EQ(ReadFile(dir / name), ReadFile(golden / name)) << name;
	EXPECT_EQ(ScratchTree::Snapshot(dir).size(), 5u);
}

class ClasswrightRerun : public ::testing::Test
{
protected:
	void SetUp() override
	{
		WriteFile(tree.WorkDir() / "Probe.txt", ReadFile(kGolden / "_builds" / "_" / "Probe.txt"));
		dir = tree.MakeDeviceDir("labrig", "probe");
		golden = kGolden / "_builds" / "server" / "labrig" / "devices" / "probe";
	}
	RunResult Run() { return tree.Run({"labrig", "Probe.txt", "classTAVDevice"}); }

	ScratchTree tree;
	fs::path dir, golden;
};

// A second run keeps the user's file, puts the fresh text beside it and
// replaces everything else; a third run replaces the ".newrev" file again.
TEST_F(ClasswrightRerun, KeepsTheEditedUserSimulationFile)
{
	ASSERT_EQ(Run().status, 0);
	const std::string edited = "// the user's algorithm\n";
	WriteFile(dir / "classprobeusersim.cpp", edited);
	WriteFile(dir / "classprobe.h", "stale");
	WriteFile(dir / "classprobe.cpp", "stale");
	WriteFile(dir / "classprobeports.h", "stale");
	WriteFile(dir / "classprobe.html", "<p>notes</p>");

	RunResult r = Run();
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_EQ(r.out, "unitsmith\n");
	EXPECT_EQ(ReadFile(dir / "classprobeusersim.cpp"), edited);
	EXPECT_EQ(ReadFile(dir / "classprobeusersim.cpp.newrev"), ReadFile(golden / "classprobeusersim.cpp"));
	for (const char *name : {"classprobe.h", "classprobe.cpp", "classprobeports.h"})
		EXPECT_EQ(ReadFile(dir / name), ReadFile(golden / name)) << name;
	EXPECT_EQ(fs::file_size(dir / "classprobe.html"), 0u);

	WriteFile(dir / "classprobeusersim.cpp.newrev", "older fresh text");
	ASSERT_EQ(Run().status, 0);
	EXPECT_EQ(ReadFile(dir / "classprobeusersim.cpp"), edited);
	EXPECT_EQ(ReadFile(dir / "classprobeusersim.cpp.newrev"), ReadFile(golden / "classprobeusersim.cpp"));
	EXPECT_EQ(ScratchTree::Snapshot(dir).size(), 6u);
}

// The user's file counts as present however it is: a link to nowhere is not
// followed, a file the generator cannot read is not replaced.
TEST_F(ClasswrightRerun, NeverWritesThroughAnExistingUserSimulationPath)
{
	fs::path target = tree.root / "elsewhere.cpp";
	fs::create_symlink(target, dir / "classprobeusersim.cpp");

	RunResult r = Run();
	ASSERT_EQ(r.status, 0) << r.err;
	EXPECT_FALSE(fs::exists(target));
	EXPECT_TRUE(fs::is_symlink(dir / "classprobeusersim.cpp"));
	EXPECT_EQ(ReadFile(dir / "classprobeusersim.cpp.newrev"), ReadFile(golden / "classprobeusersim.cpp"));

	fs::remove(dir / "classprobeusersim.cpp");
	fs::remove(dir / "classprobeusersim.cpp.newrev");
	WriteFile(dir / "classprobeusersim.cpp", "secret edits");
	fs::permissions(dir / "classprobeusersim.cpp", fs::perms::none);
	r = Run();
	ASSERT_EQ(r.status, 0) << r.err;
	fs::permissions(dir / "classprobeusersim.cpp", fs::perms::owner_read);
	EXPECT_EQ(ReadFile(dir / "classprobeusersim.cpp"), "secret edits");
	EXPECT_TRUE(fs::exists(dir / "classprobeusersim.cpp.newrev"));
}

TEST(ClasswrightArguments, WrongCountPrintsTheUsageLine)
{
	ScratchTree tree;
	RunResult r = tree.Run({"corvale", "QuelixIIEngine.txt"});
	EXPECT_NE(r.status, 0);
	EXPECT_EQ(r.out, "unitsmith\nUSAGE : Carve_Block servername registerlistfile baseclass\n");
	EXPECT_EQ(r.err, "classwright: expected 3 arguments (server name, register-list file, base class), got 2\n");
}

TEST(ClasswrightArguments, UnknownBaseClassExitsWithStatusOne)
{
	ScratchTree tree;
	WriteFile(tree.WorkDir() / "Probe.txt", "");
	fs::path dir = tree.MakeDeviceDir("labrig", "probe");
	RunResult r = tree.Run({"labrig", "Probe.txt", "classFPGA"});
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "unitsmith\nUnknown device derivation\n");
	EXPECT_EQ(r.err, "classwright: unknown base class \"classFPGA\" (expected classDevice, classTAVDevice, "
					 "classPCIDevice or classPCIBridge)\n");
	EXPECT_TRUE(fs::is_empty(dir));
}

struct WarningCase
{
	const char *name;
	std::string list;
	std::string err; /* every warning line, exactly */
};

void PrintTo(const WarningCase &c, std::ostream *os) { *os << c.name; }

class ClasswrightWarnings : public ::testing::TestWithParam<WarningCase>
{
};

// A record the list's reading rule skips or reads otherwise than written
// still generates as read, with one warning line on standard error that names
// the list's line; the records read as written give none.
TEST_P(ClasswrightWarnings, OneLinePerRecordNotReadAsWritten)
{
	const WarningCase &c = GetParam();
	ScratchTree tree;
	WriteFile(tree.WorkDir() / "Probe.txt", c.list);
	tree.MakeDeviceDir("labrig", "probe");
	RunResult r = tree.Run({"labrig", "Probe.txt", "classDevice"});
	EXPECT_EQ(r.status, 0);
	EXPECT_EQ(r.out, "unitsmith\n");
	EXPECT_EQ(r.err, c.err);
}

const std::string kWarn = "classwright: Probe.txt:";

INSTANTIATE_TEST_SUITE_P(
	Cases, ClasswrightWarnings,
	::testing::Values(
		WarningCase{"TypoInOffset",
					"GOOD 0 0 32 1 1 1 0 apiDWORD\nTYPO 00G4 0 32 1 1 1 00000000 apiDWORD\n"
					"LAST 8 0 32 1 1 1 0 apiDWORD\n",
					kWarn + "2: warning: record \"TYPO\" skipped: offset \"00G4\" stops at \"G4\", which is "
							"no decimal start bit; the next record starts at \"G4\"\n" +
						kWarn + "2: warning: register \"G4\" reinterpreted: it starts at \"G4\", where the "
								"skipped record stopped; initial value \"apiDWORD\" stops at \"piDWORD\", which "
								"goes on as the width type\n"},
		WarningCase{"NineDigitInitialValue", "CTL 0 0 32 1 1 1 123456789 apiDWORD\n",
					kWarn + "1: warning: register \"CTL\" reinterpreted: initial value \"123456789\" stops at "
							"\"9\", which goes on as the width type\n" +
						kWarn + "1: warning: record \"apiDWORD\" skipped: the list ends after 1 of its 9 fields\n"},
		WarningCase{"WideNumbers", "CTL 1FFFF 3 70000 1 1 1 0 apiDWORD\n",
					kWarn + "1: warning: register \"CTL\" reinterpreted: offset \"1FFFF\" does not fit 16 bits and "
							"is taken as 0xFFFF; bit count \"70000\" does not fit 0 to 65535 and is taken as "
							"4464\n"},
		WarningCase{"SignWithoutDigits", "CTL - 0 8 1 1 1 0 apiBYTE\n",
					kWarn + "1: warning: record \"CTL\" skipped: offset \"-\" is not a hexadecimal number; the "
							"next record starts at \"0\"\n" +
						kWarn + "1: warning: record \"0\" skipped: the list ends after 7 of its 9 fields\n"},
		WarningCase{"PrefixWithoutDigits", "CTL 0xZ 0 8 1 1 1 0 apiBYTE\r\nOK 4 0 8 1 1 1 0 apiBYTE\r\n",
					kWarn + "1: warning: record \"CTL\" skipped: offset \"0xZ\" stops at \"Z\", which is no "
							"decimal start bit; the next record starts at \"Z\"\n" +
						kWarn + "1: warning: register \"Z\" reinterpreted: it starts at \"Z\", where the skipped "
								"record stopped; initial value \"apiBYTE\" stops at \"piBYTE\", which goes on as "
								"the width type\n"},
		WarningCase{"RecordAcrossLinesCutShort", "CTL 0 0 32 1 1 1 0 apiDWORD\nTAIL 4\n 0 8\n1 1\n",
					kWarn + "2: warning: record \"TAIL\" skipped: the list ends after 6 of its 9 fields\n"},
		WarningCase{"ReadAsWritten", "A 0x0 0 1 TRUE FALSE (1) 0X0000FFFF apiBYTE B 04 7 1 1 1 1 FF apiBYTE\n", ""},
		// Bytes a terminal would act on are shown escaped.
		WarningCase{"BinaryRegisterName", "R\x1b[2J\xff zz 0 8 1 1 1 0 apiBYTE\n",
					kWarn + "1: warning: record \"R\\x1b[2J\\xff\" skipped: offset \"zz\" is not a hexadecimal "
							"number; the next record starts at \"zz\"\n" +
						kWarn + "1: warning: register \"zz\" reinterpreted: it starts at \"zz\", where the skipped "
								"record stopped; initial value \"apiBYTE\" stops at \"piBYTE\", which goes on as "
								"the width type\n"}),
	[](const ::testing::TestParamInfo<WarningCase> &i) { return std::string(i.param.name); });

struct FailureCase
{
	const char *name;
	std::vector<std::string> args;
	std::string list;     /* written as args[1] in the working directory, unless empty name */
	std::string expected; /* part of the one message line */
	void (*prepare)(const fs::path &dir);
};

void PrintTo(const FailureCase &c, std::ostream *os) { *os << c.name; }

class ClasswrightFailure : public ::testing::TestWithParam<FailureCase>
{
};

// Each failure: non-zero status, one message line, the device directory
// exactly as it was (old files untouched, nothing new, no temporaries).
TEST_P(ClasswrightFailure, LeavesNothingBehind)
{
	const FailureCase &c = GetParam();
	ScratchTree tree;
	fs::path dir = tree.MakeDeviceDir("labrig", "probe");
	WriteFile(dir / "classprobe.h", "old header");
	WriteFile(dir / "classprobe.html", "old page");
	if (c.prepare)
		c.prepare(dir);
	if (!c.list.empty())
		WriteFile(tree.WorkDir() / c.args[1], c.list);
	auto before = ScratchTree::Snapshot(tree.root / "_builds" / "server");

	RunResult r = tree.Run(c.args);
	EXPECT_NE(r.status, 0);
	EXPECT_EQ(r.out, "unitsmith\n");
	ASSERT_FALSE(r.err.empty());
	EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
	EXPECT_EQ(r.err.rfind("classwright: ", 0), 0u) << r.err;
	EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
	EXPECT_EQ(ScratchTree::Differences(before, ScratchTree::Snapshot(tree.root / "_builds" / "server")), "");
}

const std::string kGoodList = "CTL 0 0 32 1 1 1 0 apiDWORD\n";

INSTANTIATE_TEST_SUITE_P(
	Cases, ClasswrightFailure,
	::testing::Values(
		FailureCase{"MissingList", {"labrig", "Nothing.txt", "classTAVDevice"}, "",
					"cannot read register list \"Nothing.txt\"", nullptr},
		FailureCase{"NoDeviceDirectory", {"labrig", "Sensor.txt", "classDevice"}, kGoodList,
					"device directory \"../../_builds/server/labrig/devices/sensor/\" does not exist",
					nullptr},
		FailureCase{"EmptyDeviceName", {"labrig", "../x.txt", "classDevice"}, "",
					"gives an empty device name", nullptr},
		FailureCase{"DeviceNameNotAnIdentifier", {"labrig", "my-probe.txt", "classDevice"}, kGoodList,
					"device name \"my-probe\"", nullptr},
		FailureCase{"DeviceNameWithDirectory", {"labrig", "sub/Probe.txt", "classDevice"}, "",
					"device name \"sub/Probe\"", nullptr},
		FailureCase{"DeviceNameTooLong",
					{"labrig", std::string(64, 'P') + ".txt", "classDevice"}, kGoodList,
					"is longer than 63 characters", nullptr},
		FailureCase{"ServerNotAnIdentifier", {"lab/rig", "Probe.txt", "classDevice"}, kGoodList,
					"server name \"lab/rig\"", nullptr},
		FailureCase{"ServerEmpty", {"", "Probe.txt", "classDevice"}, kGoodList, "server name \"\"",
					nullptr},
		FailureCase{"ArgumentTooLong", {std::string(256, 's'), "Probe.txt", "classDevice"}, kGoodList,
					"server name is longer than 255 characters", nullptr},
		FailureCase{"RegisterNameTooLong", {"labrig", "Probe.txt", "classDevice"},
					kGoodList + std::string(32, 'R') + " 4 0 8 1 1 1 0 apiBYTE\n",
					"register name \"" + std::string(32, 'R') + "\" is longer than 31 characters",
					nullptr},
		FailureCase{"WidthTypeTooLong", {"labrig", "Probe.txt", "classDevice"},
					"CTL 0 0 32 1 1 1 0 " + std::string(40, 'w') + "\n",
					"width type \"" + std::string(40, 'w') + "\" is longer than 31 characters", nullptr},
		FailureCase{"FlagTooLong", {"labrig", "Probe.txt", "classDevice"},
					"CTL 0 0 32 1 " + std::string(32, '1') + " 1 0 apiDWORD\n",
					"writeable flag \"" + std::string(32, '1') + "\"", nullptr},
		FailureCase{"HeaderIsADirectory", {"labrig", "Probe.txt", "classDevice"}, kGoodList,
					"cannot write \"../../_builds/server/labrig/devices/probe/classprobe.h\"",
					[](const fs::path &dir) {
						fs::remove(dir / "classprobe.h");
						fs::create_directory(dir / "classprobe.h");
					}},
		FailureCase{"NewRevIsADirectory", {"labrig", "Probe.txt", "classDevice"}, kGoodList,
					"classprobeusersim.cpp.newrev",
					[](const fs::path &dir) {
						WriteFile(dir / "classprobeusersim.cpp", "edited");
						fs::create_directory(dir / "classprobeusersim.cpp.newrev");
					}},
		FailureCase{"PortsIsADirectory", {"labrig", "Probe.txt", "classDevice"}, kGoodList,
					"classprobeports.h",
					[](const fs::path &dir) { fs::create_directory(dir / "classprobeports.h"); }},
		FailureCase{"PageIsADirectory", {"labrig", "Probe.txt", "classDevice"}, kGoodList,
					"cannot write \"../../_builds/server/labrig/devices/probe/classprobe.html\": it is a directory",
					[](const fs::path &dir) {
						fs::remove(dir / "classprobe.html");
						fs::create_directory(dir / "classprobe.html");
						WriteFile(dir / "classprobe.html" / "notes.txt", "kept");
					}}),
	[](const ::testing::TestParamInfo<FailureCase> &i) { return std::string(i.param.name); });

// What a run opens for writing, as the trace library sees it: one temporary
// per output, the empty page's included, and no output itself. The runs
// refused below open nothing.
TEST(ClasswrightTrace, SeesEveryFileARunWrites)
{
	ScratchTree tree;
	WriteFile(tree.WorkDir() / "Probe.txt", kGoodList);
	tree.MakeDeviceDir("labrig", "probe");
	RunResult r = tree.RunTraced({"labrig", "Probe.txt", "classDevice"});
	ASSERT_EQ(r.status, 0) << r.err;
	const std::string szDir = "f ../../_builds/server/labrig/devices/probe/";
	ASSERT_EQ(r.trace.size(), 5u) << "one temporary for each of the five outputs";
	for (const std::string &line : r.trace)
	{
		EXPECT_EQ(line.rfind(szDir + ".classprobe.", 0), 0u) << line << " is not a temporary";
		EXPECT_EQ(line.substr(line.size() - 4), ".tmp") << line << " is not a temporary";
	}
}

/* A descriptor the test holds, closed when it goes. */
class HeldDescriptor
{
public:
	HeldDescriptor() = default;
	~HeldDescriptor() { Close(); }
	HeldDescriptor(const HeldDescriptor &) = delete;
	HeldDescriptor &operator=(const HeldDescriptor &) = delete;

	void Open(const fs::path &path, int flags)
	{
		fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC);
		if (fd < 0)
			ADD_FAILURE() << "cannot open " << path << ": " << std::strerror(errno);
	}
	void Close()
	{
		if (fd >= 0)
			close(fd);
		fd = -1;
	}
	int Get() const { return fd; }
	/* The bytes in the FIFO held, not read by anyone yet. */
	int Unread() const
	{
		int n = -1;
		if (ioctl(fd, FIONREAD, &n) != 0)
			ADD_FAILURE() << "cannot ask the FIFO how much it holds: " << std::strerror(errno);
		return n;
	}

private:
	int fd = -1;
};

struct ReplacedCase
{
	const char *name;
	const char *at; /* the output name something is there already */
	/* Puts it there; `elsewhere` is a folder outside the device folder. */
	void (*prepare)(const fs::path &at, const fs::path &elsewhere);
	bool holdReader; /* the test holds the FIFO at `at` open for reading during the run */
};

void PrintTo(const ReplacedCase &c, std::ostream *os) { *os << c.name; }

class ClasswrightReplaced : public ::testing::TestWithParam<ReplacedCase>
{
};

// A link at an output name is replaced by the fresh file and what it points
// to stays as it was; a FIFO is replaced without being opened (opened for
// writing it would wait for a reader, or feed the one there). The page is
// empty, the class as it always is, nothing else changes.
TEST_P(ClasswrightReplaced, WhatIsAtAnOutputNameIsReplacedNeverWrittenThrough)
{
	const ReplacedCase &c = GetParam();
	ScratchTree tree;
	WriteFile(tree.WorkDir() / "Probe.txt", ReadFile(kGolden / "_builds" / "_" / "Probe.txt"));
	fs::path dir = tree.MakeDeviceDir("labrig", "probe");
	fs::path elsewhere = tree.root / "elsewhere";
	fs::create_directory(elsewhere);
	c.prepare(dir / c.at, elsewhere);
	const auto elsewhereBefore = ScratchTree::Snapshot(elsewhere);
	auto expected = ScratchTree::Snapshot(dir);
	fs::path golden = kGolden / "_builds" / "server" / "labrig" / "devices" / "probe";
	for (const std::string &name : OutputNames("probe"))
		expected[name] = "file: " + ReadFile(golden / name);
	expected["classprobe.html"] = "file: ";

	HeldDescriptor reader;
	if (c.holdReader)
		reader.Open(dir / c.at, O_RDONLY);
	RunResult r = tree.Run({"labrig", "Probe.txt", "classTAVDevice"});
	reader.Close();
	ASSERT_EQ(r.status, 0) << "classwright did not end well; stderr: " << r.err;
	EXPECT_EQ(r.out, "unitsmith\n");
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(KindOf(dir / c.at), "file") << c.at << " was written through, not replaced";
	EXPECT_EQ(ScratchTree::Differences(expected, ScratchTree::Snapshot(dir)), "") << "the device folder";
	EXPECT_EQ(ScratchTree::Differences(elsewhereBefore, ScratchTree::Snapshot(elsewhere)), "")
		<< "what the link points to has changed";
}

void MakeFifo(const fs::path &path)
{
	if (mkfifo(path.c_str(), 0644) != 0)
		ADD_FAILURE() << "cannot make the FIFO " << path << ": " << std::strerror(errno);
}

INSTANTIATE_TEST_SUITE_P(
	Cases, ClasswrightReplaced,
	::testing::Values(
		ReplacedCase{"PageLinkToTheUsersNotes", "classprobe.html",
					 [](const fs::path &at, const fs::path &elsewhere) {
						 WriteFile(elsewhere / "notes.txt", "the user's notes\n");
						 fs::create_symlink(elsewhere / "notes.txt", at);
					 },
					 false},
		ReplacedCase{"PageLinkToNowhere", "classprobe.html",
					 [](const fs::path &at, const fs::path &elsewhere) {
						 fs::create_symlink(elsewhere / "gone.html", at);
					 },
					 false},
		ReplacedCase{"PageFifo", "classprobe.html",
					 [](const fs::path &at, const fs::path &) { MakeFifo(at); }, false},
		ReplacedCase{"PageFifoWithAReader", "classprobe.html",
					 [](const fs::path &at, const fs::path &) { MakeFifo(at); }, true},
		ReplacedCase{"PortsHeaderFifo", "classprobeports.h",
					 [](const fs::path &at, const fs::path &) { MakeFifo(at); }, false},
		ReplacedCase{"HeaderLinkToAFolder", "classprobe.h",
					 [](const fs::path &at, const fs::path &elsewhere) {
						 fs::create_directory(elsewhere / "include");
						 WriteFile(elsewhere / "include" / "kept.h", "kept");
						 fs::create_symlink(elsewhere / "include", at);
					 },
					 false}),
	[](const ::testing::TestParamInfo<ReplacedCase> &i) { return std::string(i.param.name); });

struct ListKindCase
{
	const char *name;
	const char *kind; /* as the message names it */
	void (*prepare)(const fs::path &list);
	bool holdWriter; /* the test holds the FIFO open for writing, a whole list in it */
};

void PrintTo(const ListKindCase &c, std::ostream *os) { *os << c.name; }

class ClasswrightListKind : public ::testing::TestWithParam<ListKindCase>
{
};

// A register list that is not a regular file is refused at once with one
// line that names it and what it is, status 1, and nothing is written; a
// FIFO is neither waited on nor read from.
TEST_P(ClasswrightListKind, IsRefusedWhenNotARegularFile)
{
	const ListKindCase &c = GetParam();
	ScratchTree tree;
	fs::path dir = tree.MakeDeviceDir("labrig", "probe");
	WriteFile(dir / "classprobe.h", "old header");
	WriteFile(dir / "classprobe.html", "old page");
	c.prepare(tree.WorkDir() / "Probe.txt");
	HeldDescriptor writer;
	if (c.holdWriter)
	{
		writer.Open(tree.WorkDir() / "Probe.txt", O_RDWR);
		ASSERT_EQ(write(writer.Get(), kGoodList.data(), kGoodList.size()), static_cast<ssize_t>(kGoodList.size()));
	}
	const auto before = ScratchTree::Snapshot(tree.root / "_builds");

	programrun::RunningProgram program({CLASSWRIGHT_PATH, "labrig", "Probe.txt", "classDevice"},
									   tree.WorkDir().string(), tree.root.string());
	auto seen = program.WaitFor(std::chrono::seconds(kRunLimitSeconds), [&] {
		return c.holdWriter && writer.Unread() != static_cast<int>(kGoodList.size());
	});
	ASSERT_NE(seen, programrun::RunningProgram::ecTimedOut)
		<< "classwright still runs after " << kRunLimitSeconds << " s: it waits on the register list";
	if (seen == programrun::RunningProgram::ecReady)
	{
		writer.Close(); /* the end of the list lets it go on */
		program.WaitEnd(std::chrono::seconds(kRunLimitSeconds));
		FAIL() << "classwright read from the FIFO register list; it then " << program.Describe();
	}
	EXPECT_TRUE(WIFEXITED(program.WaitStatus()) && WEXITSTATUS(program.WaitStatus()) == 1)
		<< "classwright " << program.Describe();
	EXPECT_EQ(ReadFile(tree.root / ".stdout"), "unitsmith\n");
	EXPECT_EQ(program.Stderr(), "classwright: cannot read register list \"Probe.txt\": it is " + std::string(c.kind) +
									", not a regular file\n");
	EXPECT_EQ(ScratchTree::Differences(before, ScratchTree::Snapshot(tree.root / "_builds")), "");
	if (c.holdWriter)
	{
		EXPECT_EQ(writer.Unread(), static_cast<int>(kGoodList.size())) << "the list in the FIFO was read";
	}
}

INSTANTIATE_TEST_SUITE_P(
	Cases, ClasswrightListKind,
	::testing::Values(ListKindCase{"Fifo", "a FIFO", MakeFifo, false},
					  ListKindCase{"FifoWithAWriter", "a FIFO", MakeFifo, true},
					  ListKindCase{"Directory", "a directory",
								   [](const fs::path &list) {
									   fs::create_directory(list);
									   WriteFile(list / "CTL.txt", kGoodList);
								   },
								   false},
					  ListKindCase{"LinkToTheNullDevice", "a character device",
								   [](const fs::path &list) { fs::create_symlink("/dev/null", list); }, false}),
	[](const ::testing::TestParamInfo<ListKindCase> &i) { return std::string(i.param.name); });

struct InputCase
{
	const char *name;
	std::vector<std::string> args;
	std::string list;    /* written as args[1] in the working directory, unless empty */
	std::string out;     /* standard output after the banner line */
	std::string message; /* the whole line after "classwright: " */
};

void PrintTo(const InputCase &c, std::ostream *os) { *os << c.name; }

class ClasswrightInput : public ::testing::TestWithParam<InputCase>
{
};

// Refused with exactly one line, status 1, before any file is opened for
// writing: text from the input escaped, a long name cut with its length, and
// a name too long for the paths named as such.
TEST_P(ClasswrightInput, IsRefusedWithOneExactLine)
{
	const InputCase &c = GetParam();
	ScratchTree tree;
	fs::path dir = tree.MakeDeviceDir("labrig", "probe");
	WriteFile(dir / "classprobe.h", "old header");
	if (!c.list.empty())
		WriteFile(tree.WorkDir() / c.args[1], c.list);
	auto before = ScratchTree::Snapshot(tree.root / "_builds" / "server");

	RunResult r = tree.RunTraced(c.args);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "unitsmith\n" + c.out);
	EXPECT_EQ(r.err, "classwright: " + c.message + "\n");
	EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line";
	EXPECT_EQ(r.trace, std::vector<std::string>()) << "nothing is made or opened for writing";
	EXPECT_EQ(ScratchTree::Differences(before, ScratchTree::Snapshot(tree.root / "_builds" / "server")), "");
}

const std::string kNotAName = " is not a name (letters, digits and underscores, not starting with a digit)";
const std::string kBases = " (expected classDevice, classTAVDevice, classPCIDevice or classPCIBridge)";

INSTANTIATE_TEST_SUITE_P(
	Cases, ClasswrightInput,
	::testing::Values(
		InputCase{"ServerWithEscapeSequence", {"lab\x1b[2Jrig", "Probe.txt", "classDevice"}, kGoodList, "",
				  "server name \"lab\\x1b[2Jrig\"" + kNotAName},
		InputCase{"ServerWithQuoteAndBackslash", {"lab\"rig\\", "Probe.txt", "classDevice"}, kGoodList, "",
				  "server name \"lab\\\"rig\\\\\"" + kNotAName},
		InputCase{"BaseClassWithHighBytes", {"labrig", "Probe.txt", "class\xff\xfe"}, kGoodList,
				  "Unknown device derivation\n", "unknown base class \"class\\xff\\xfe\"" + kBases},
		InputCase{"VeryLongBaseClass", {"labrig", "Probe.txt", std::string(300, 'c')}, kGoodList,
				  "Unknown device derivation\n",
				  "unknown base class \"" + std::string(40, 'c') + "\"... (300 characters)" + kBases},
		InputCase{"ListNameWithNewline", {"labrig", "Pro\nbe.txt", "classDevice"}, kGoodList, "",
				  "device name \"Pro\\nbe\" (from the register-list file name \"Pro\\nbe.txt\")" + kNotAName},
		InputCase{"MissingListWithEscape", {"labrig", "Probe.t\x1bxt", "classDevice"}, "", "",
				  "cannot read register list \"Probe.t\\x1bxt\": No such file or directory"},
		InputCase{"RegisterNameWithNul", {"labrig", "Probe.txt", "classDevice"},
				  std::string("R\0", 2) + std::string(38, 'R') + " 0 0 8 1 1 1 0 apiBYTE\n", "",
				  "register list \"Probe.txt\": register name \"R\\x00" + std::string(38, 'R') +
					  "\" is longer than 31 characters"},
		InputCase{"VeryLongRegisterNameWithEscape", {"labrig", "Probe.txt", "classDevice"},
				  "\x1b[2J" + std::string(60, 'X') + " 0 0 8 1 1 1 0 apiBYTE\n", "",
				  "register list \"Probe.txt\": register name \"\\x1b[2J" + std::string(36, 'X') +
					  "\"... (64 characters) is longer than 31 characters"},
		InputCase{"DeviceTooLong", {"labrig", std::string(64, 'P') + ".txt", "classDevice"}, kGoodList, "",
				  "device name \"" + std::string(40, 'P') + "\"... (64 characters) is longer than 63 characters"},
		InputCase{"ServerArgumentTooLong", {std::string(256, 's'), "Probe.txt", "classDevice"}, kGoodList, "",
				  "server name is longer than 255 characters"},
		InputCase{"ServerTooLongForTheOutputPaths", {std::string(200, 's'), "Probe.txt", "classDevice"}, kGoodList,
				  "",
				  "server name \"" + std::string(40, 's') +
					  "\"... (200 characters) is too long: the output path \"../../_builds/server/" +
					  std::string(200, 's') + "/devices/probe/classprobeusersim.cpp\" would be longer than 255 "
											  "characters"}),
	[](const ::testing::TestParamInfo<InputCase> &i) { return std::string(i.param.name); });

// Files and a directory the generator may not write: nothing is created and
// nothing replaced. Permissions do not bind root, so a root run of the test
// runs the generator as an unprivileged user over a tree it may only read.
class ClasswrightUnwritable : public ::testing::Test
{
protected:
	void SetUp() override
	{
		dir = tree.MakeDeviceDir("labrig", "probe");
		WriteFile(tree.WorkDir() / "Probe.txt", kGoodList);
		if (geteuid() == 0)
		{
			uid = 65534; /* nobody */
			for (auto &e : fs::recursive_directory_iterator(tree.root))
				fs::permissions(e.path(), e.is_directory() ? fs::perms(0755) : fs::perms(0644));
			fs::permissions(tree.root, fs::perms(0755));
		}
	}
	RunResult Run() { return tree.Run({"labrig", "Probe.txt", "classDevice"}, uid); }

	ScratchTree tree;
	fs::path dir;
	int uid = -1;
};

TEST_F(ClasswrightUnwritable, ReadOnlyDeviceDirectory)
{
	fs::permissions(dir, fs::perms(0555));
	RunResult r = Run();
	EXPECT_NE(r.status, 0);
	EXPECT_EQ(r.out, "unitsmith\n");
	EXPECT_EQ(r.err.rfind("classwright: cannot write in \"../../_builds/server/labrig/devices/probe/\"", 0), 0u)
		<< r.err;
	EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(ClasswrightUnwritable, WriteProtectedHeader)
{
	WriteFile(dir / "classprobe.h", "protected");
	fs::permissions(dir / "classprobe.h", fs::perms(0444));
	if (uid < 0)
		fs::permissions(dir, fs::perms(0755));
	else
		fs::permissions(dir, fs::perms(0777)); /* the directory is writable, the file is not */
	auto before = ScratchTree::Snapshot(dir);
	RunResult r = Run();
	EXPECT_NE(r.status, 0);
	EXPECT_EQ(r.err.rfind("classwright: cannot write \"../../_builds/server/labrig/devices/probe/classprobe.h\"", 0), 0u)
		<< r.err;
	EXPECT_EQ(ScratchTree::Differences(before, ScratchTree::Snapshot(dir)), "");
}

/* Registers enough that writing their class (some 800 MB of text) takes
 * seconds, several times as long as reading the list, so a stop sent once the
 * temporaries appear finds them still being written. */
constexpr unsigned kStopListRecords = 300000;

const std::string &StopList()
{
	static const std::string list = [] {
		std::string s;
		char line[64];
		for (unsigned i = 0; i < kStopListRecords; ++i)
		{
			std::snprintf(line, sizeof line, "R%u %X %u 8 1 1 1 0 apiDWORD\n", i, i & 0xFFFFu, (i % 4) * 8);
			s += line;
		}
		return s;
	}();
	return list;
}

std::set<std::string> EntriesOf(const fs::path &dir)
{
	std::set<std::string> names;
	for (auto &e : fs::directory_iterator(dir))
		names.insert(e.path().filename().string());
	return names;
}

/* The temporaries in `dir`: one per output, the page's included. */
std::size_t TemporaryCount(const fs::path &dir)
{
	std::size_t n = 0;
	for (const std::string &name : EntriesOf(dir))
		if (name.rfind(".classprobe", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".tmp")
			++n;
	return n;
}

struct StopCase
{
	const char *name;
	int signal;    /* sent while the temporaries exist */
	bool ignored;  /* ignored when classwright starts (nohup, a background job); SIGTERM then ends it */
	int endSignal; /* the signal classwright must end by */
};

void PrintTo(const StopCase &c, std::ostream *os) { *os << c.name; }

class ClasswrightStop : public ::testing::TestWithParam<StopCase>
{
};

// Stopped while it writes a large class, classwright removes its temporaries,
// the empty page's too, and ends by the signal; the files that were there
// stay as they were. A stop signal that was ignored when it started stays
// ignored.
TEST_P(ClasswrightStop, RemovesItsTemporariesAndKeepsTheOldFiles)
{
	const StopCase &c = GetParam();
	ScratchTree tree;
	WriteFile(tree.WorkDir() / "Probe.txt", StopList());
	fs::path dir = tree.MakeDeviceDir("labrig", "probe");
	std::vector<std::string> names = OutputNames("probe");
	names.push_back("classprobe.html");
	for (const std::string &name : names)
		WriteFile(dir / name, "old " + name);

	std::vector<int> ignored;
	if (c.ignored)
		ignored.push_back(c.signal);
	programrun::RunningProgram program({CLASSWRIGHT_PATH, "labrig", "Probe.txt", "classDevice"},
									   tree.WorkDir().string(), tree.root.string(), ignored);
	const auto kLimit = std::chrono::seconds(30);
	std::size_t uMostSeen = 0; /* temporaries seen at once */
	auto seen = program.WaitFor(kLimit, [&] {
		uMostSeen = std::max(uMostSeen, TemporaryCount(dir));
		return uMostSeen == names.size();
	});
	ASSERT_NE(seen, programrun::RunningProgram::ecTimedOut)
		<< "not all " << names.size() << " temporaries within 30 s (at most " << uMostSeen << " at once)";
	ASSERT_EQ(seen, programrun::RunningProgram::ecReady)
		<< "classwright " << program.Describe() << " before a temporary of each of its " << names.size()
		<< " outputs was seen: "
		<< (uMostSeen == 0 ? std::string("none was (after a whole run: the test's register list is too small for "
										 "this machine)")
						   : "at most " + std::to_string(uMostSeen) +
								 " at once, so an output (the page?) is not written through a temporary")
		<< "; stderr: " << program.Stderr();
	ASSERT_TRUE(program.Signal(c.signal));
	if (c.ignored)
	{
		ASSERT_TRUE(program.Signal(SIGTERM));
	}
	ASSERT_TRUE(program.WaitEnd(kLimit)) << "classwright still runs 30 s after the signal";
	ASSERT_FALSE(WIFEXITED(program.WaitStatus()) && WEXITSTATUS(program.WaitStatus()) == 0)
		<< "classwright wrote the whole class before the signal reached it: the test's register list is too "
		   "small for this machine";
	EXPECT_TRUE(program.EndedBy(c.endSignal))
		<< "classwright " << program.Describe() << ", expected signal " << c.endSignal << "; stderr: "
		<< program.Stderr();
	EXPECT_EQ(EntriesOf(dir), std::set<std::string>(names.begin(), names.end())) << "a temporary is left behind";
	for (const std::string &name : names)
	{
		const std::string text = ReadFile(dir / name);
		EXPECT_TRUE(text == "old " + name)
			<< name << " has changed (" << text.size() << " bytes; the fresh class there means classwright put "
			<< "its files in place before the signal: the test's register list is too small for this machine)";
	}
}

INSTANTIATE_TEST_SUITE_P(
	Signals, ClasswrightStop,
	::testing::Values(StopCase{"Interrupt", SIGINT, false, SIGINT}, StopCase{"Terminate", SIGTERM, false, SIGTERM},
					  StopCase{"HangUp", SIGHUP, false, SIGHUP},
					  StopCase{"InterruptIgnoredAtStart", SIGINT, true, SIGTERM},
					  StopCase{"HangUpIgnoredAtStart", SIGHUP, true, SIGTERM}),
	[](const ::testing::TestParamInfo<StopCase> &i) { return std::string(i.param.name); });
} // namespace
