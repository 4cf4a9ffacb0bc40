// The payload builder run as a program: the payload files it writes byte for
// byte, its console output and log file, and how it refuses bad runs without
// leaving or damaging files.
#include "payloadtestsupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace payloadtest;

namespace
{

// What a run with the wrong number of arguments prints on stdout: the program's name line, which
// every other run prints alone, followed by the usage line. The usage line lists the ten arguments
// in order, with the module path before the bitstream path.
const char *const kUsageOutput =
	"cratestamp\n"
	"usage :: cratestamp windex szname sztype szmodulepath szbitstreampath dwvendorcode dwdeviceid "
	"wdevicetype dwrevcode dwntavversion\n";

class CrateforgeTest : public ::testing::Test
{
protected:
	// Google Test makes a new fixture for each test, so each test gets its own temporary directory
	// and Entries sees only what that test and the program put there.
	TempDir dir{"crateforge"};

	ProgramResult Run(const std::vector<std::string> &theArgs)
	{
		// Passes the temporary directory for both directory arguments. The tests then find files
		// named by relative paths such as payload.bin under dir, so relative arguments resolve
		// there.
		return RunProgram(CRATEFORGE_EXECUTABLE, theArgs, dir.Dir(), dir.Dir());
	}

	/* Ten arguments with the given index and paths, the rest fixed. */
	std::vector<std::string> Args(const std::string &szIndex, const std::string &szPayload,
								  const std::string &szModule, const std::string &szBitstream)
	{
		// The order follows the usage line: index, payload path, type, module path and bitstream
		// path. Then come vendor ABCD, device ID 1, device type 3, revision 0 and version 1, all
		// hexadecimal, which is why other tests expect the values {0xABCD, 1, 3, 0, 1}.
		return {szIndex, szPayload, "x", szModule, szBitstream, "ABCD", "1", "3", "0", "1"};
	}

	// Lists names directly in the temporary directory, not below it, so a leftover inside a
	// subdirectory would not show. For that reason the bad-file test checks its folder separately.
	std::set<std::string> Entries()
	{
		std::set<std::string> names;
		for (auto &e : std::filesystem::directory_iterator(dir.Dir()))
			names.insert(e.path().filename().string());
		return names;
	}
};

struct BuildCase
{
	const char *szName;
	std::vector<std::string> theValueArgs; /* windex, then the five hexadecimal values */
	unsigned wIndex;
	// The numbers the five hexadecimal arguments must be read as, in the order ExpectedPayload
	// takes them.
	EntryValues theValues;
	Bytes theBitstream;
	Bytes theModule;
};

// Lets Google Test print a failing case by its name instead of dumping the byte vectors.
void PrintTo(const BuildCase &c, std::ostream *os)
{
	*os << c.szName;
}

class CrateforgeBuildTest : public CrateforgeTest, public ::testing::WithParamInterface<BuildCase>
{
};

TEST_P(CrateforgeBuildTest, WritesThePayloadByteForByte)
{
	const BuildCase &c = GetParam();
	WriteFile(dir / "design.bit", c.theBitstream);
	WriteFile(dir / "module.out", c.theModule);
	const auto &v = c.theValueArgs;
	// The payload is always payload.bin with type x, so each case varies only the index, the five
	// values and the two input files.
	ProgramResult r = Run({v[0], "payload.bin", "x", "module.out", "design.bit", v[1], v[2], v[3], v[4], v[5]});

	EXPECT_EQ(r.iExitStatus, 0);
	EXPECT_EQ(r.szStdout, "cratestamp\n");
	EXPECT_EQ(r.szStderr, "");
	EXPECT_EQ(ReadFile(dir / "payload.bin"), ExpectedPayload(c.wIndex, c.theValues, c.theBitstream, c.theModule));
	// A successful run leaves the log file empty, not absent.
	EXPECT_EQ(ReadFile(dir / "cratestamp.log"), Bytes());
	// Nothing but the inputs, the payload and the log: no temporary left over.
	EXPECT_EQ(Entries(), (std::set<std::string>{"design.bit", "module.out", "payload.bin", "cratestamp.log"}));
}

// The case names become the test names. Index5PrefixedHex shows that 0x and 0X prefixes and either
// letter case are accepted, and that 12345678 without a prefix is still read as 0x12345678.
// BothEmpty shows a leading plus sign on the index, with +7 read as 7. LastEntryEmptyModule uses
// 63, the highest index the bad-argument cases allow.
INSTANTIATE_TEST_SUITE_P(
	Cases, CrateforgeBuildTest,
	::testing::Values(
		BuildCase{"Index3", {"3", "ABCD", "1", "3", "0", "1"}, 3, {0xABCD, 1, 3, 0, 1},
				  RandomBytes(1000, 1), RandomBytes(333, 2)},
		BuildCase{"Index5PrefixedHex", {"5", "0xABCD", "0XFFFFFFFF", "0xffff", "12345678", "0x0"}, 5,
				  {0xABCD, 0xFFFFFFFF, 0xFFFF, 0x12345678, 0}, RandomBytes(4097, 3), RandomBytes(17, 4)},
		BuildCase{"EmptyBitstream", {"0", "1", "2", "4", "5", "6"}, 0, {1, 2, 4, 5, 6}, Bytes(),
				  Bytes{'a', 'b', 'c'}},
		BuildCase{"LastEntryEmptyModule", {"63", "a", "b", "c", "d", "e"}, 63, {0xA, 0xB, 0xC, 0xD, 0xE},
				  Bytes{'a', 'b', 'c'}, Bytes()},
		BuildCase{"BothEmpty", {"+7", "0", "0", "0", "0", "0"}, 7, {}, Bytes(), Bytes()},
		// Larger than the copy unit, all 0xFF: the byte sum passes 2^24 and the
		// copy runs in several pieces.
		BuildCase{"SeveralChunks", {"1", "1", "1", "1", "1", "1"}, 1, {1, 1, 1, 1, 1},
				  Bytes((3u << 20) + 5, 0xFF), RandomBytes((1u << 20) + 1, 5)}),
	[](const ::testing::TestParamInfo<BuildCase> &info) { return std::string(info.param.szName); });

// The same facts, stated on the raw bytes rather than through the model.
TEST_F(CrateforgeTest, HeaderFactsOfAnIndex5Payload)
{
	WriteFile(dir / "design.bit", std::string("abc"));
	WriteFile(dir / "module.out", std::string("hello"));
	ASSERT_EQ(Run(Args("5", "payload.bin", "module.out", "design.bit")).iExitStatus, 0);
	Bytes p = ReadFile(dir / "payload.bin");
	// The header is 3080 bytes: 8 leading bytes plus 64 entries of 48 bytes, one per index from 0
	// to 63. The 3 bitstream bytes and 5 module bytes follow it.
	ASSERT_EQ(p.size(), 3080u + 3 + 5);
	// The fixed leading four bytes, compared one by one so the check does not depend on the
	// machine's byte order.
	EXPECT_EQ((Bytes{p[0], p[1], p[2], p[3]}), (Bytes{0x67, 0x45, 0x23, 0x01}));
	// Bytes 4 up to 248 cover the rest of the leading part and entries 0 to 4. They are all zero
	// because only the entry for index 5 is filled.
	for (size_t i = 4; i < 8 + 48 * 5; ++i)
		ASSERT_EQ(p[i], 0) << "byte " << i;
	// From 296, the end of entry 5 (8 + 48 * 6), to the end of the header, entries 6 to 63 are
	// zero as well.
	for (size_t i = 8 + 48 * 6; i < 3080; ++i)
		ASSERT_EQ(p[i], 0) << "byte " << i;
	const size_t e = 8 + 48 * 5;
	// Offset 24 of entry 5 holds 3080 as a little-endian 32-bit value, 0x0C08, which is where the
	// bitstream starts.
	EXPECT_EQ((Bytes{p[e + 24], p[e + 25], p[e + 26], p[e + 27]}), (Bytes{0x08, 0x0C, 0, 0})); // 3080
	// Offset 40 holds the byte sum of the bitstream: 'a' + 'b' + 'c' = 97 + 98 + 99 = 294 = 0x126,
	// stored low byte first.
	EXPECT_EQ((Bytes{p[e + 40], p[e + 41], p[e + 42], p[e + 43]}), (Bytes{0x26, 0x01, 0, 0})); // "abc" = 294
	// The bitstream follows the header directly, leaving the last five bytes for the module.
	EXPECT_EQ((Bytes{p[3080], p[3081], p[3082]}), (Bytes{'a', 'b', 'c'}));
}

TEST_F(CrateforgeTest, WrongArgumentCountPrintsUsageAndWritesNothing)
{
	WriteFile(dir / "design.bit", std::string("abc"));
	WriteFile(dir / "module.out", std::string("abc"));
	std::vector<std::string> ten = Args("3", "payload.bin", "module.out", "design.bit");
	std::vector<std::string> eleven = ten;
	eleven.push_back("extra");
	// Nine drops the version and eleven adds one extra argument; the empty vector covers a run
	// with no arguments at all.
	std::vector<std::string> nine(ten.begin(), ten.end() - 1);
	for (const auto &args : {std::vector<std::string>(), nine, eleven})
	{
		SCOPED_TRACE(args.size());
		ProgramResult r = Run(args);
		EXPECT_NE(r.iExitStatus, 0);
		EXPECT_EQ(r.szStdout, kUsageOutput);
		EXPECT_EQ(r.szStderr, "cratestamp: expected 10 arguments, got " + std::to_string(args.size()) + "\n");
		// With the wrong count not even the log file is made, unlike refused runs with ten
		// arguments.
		EXPECT_EQ(Entries(), (std::set<std::string>{"design.bit", "module.out"}));
	}
}

struct BadArgumentCase
{
	const char *szName;
	size_t dwPosition; /* 0-based position among the ten */
	std::string szValue;
	std::string szMessage;
};

void PrintTo(const BadArgumentCase &c, std::ostream *os)
{
	*os << c.szName;
}

class CrateforgeBadArgumentTest : public CrateforgeTest, public ::testing::WithParamInterface<BadArgumentCase>
{
};

// A refused argument: status 1, one line naming it, the old payload intact,
// the log file created empty as on every run with ten arguments.
TEST_P(CrateforgeBadArgumentTest, IsRefusedAndLeavesTheOldPayload)
{
	const BadArgumentCase &c = GetParam();
	WriteFile(dir / "design.bit", std::string("abc"));
	WriteFile(dir / "module.out", std::string("abc"));
	WriteFile(dir / "payload.bin", std::string("previous payload"));
	std::vector<std::string> args = Args("3", "payload.bin", "module.out", "design.bit");
	// Exactly one of the ten valid arguments is replaced, so the message must name that one.
	args[c.dwPosition] = c.szValue;
	ProgramResult r = Run(args);
	EXPECT_EQ(r.iExitStatus, 1);
	EXPECT_EQ(r.szStdout, "cratestamp\n");
	EXPECT_EQ(r.szStderr, "cratestamp: " + c.szMessage + "\n");
	// A refused argument must leave the previous payload's contents as they were.
	EXPECT_EQ(ReadText(dir / "payload.bin"), "previous payload");
	EXPECT_EQ(ReadFile(dir / "cratestamp.log"), Bytes());
	EXPECT_EQ(Entries(), (std::set<std::string>{"design.bit", "module.out", "payload.bin", "cratestamp.log"}));
}

// Worked limits: 65536 is refused, not wrapped to 0 as 16-bit arithmetic would. 100000000
// hexadecimal is 2^32, one past 32 bits, and 0x10000 is 65536, one past 16 bits. "-1" and " 1"
// show that signs and leading spaces are not hexadecimal. In messages an escape byte appears as
// \x1b, high bytes as \xff, a newline as \n, and a quote or backslash gets a backslash. The
// 100-character value shows its first 40 characters and the count; it is called too wide because
// every character is a hexadecimal digit.
INSTANTIATE_TEST_SUITE_P(
	Cases, CrateforgeBadArgumentTest,
	::testing::Values(
		BadArgumentCase{"Index64", 0, "64", "windex \"64\": device index must be 0 to 63"},
		BadArgumentCase{"IndexNegative", 0, "-1", "windex \"-1\": device index must be 0 to 63"},
		BadArgumentCase{"IndexWraps", 0, "65536", "windex \"65536\": device index must be 0 to 63"},
		BadArgumentCase{"IndexText", 0, "x3", "windex \"x3\": not a decimal number"},
		BadArgumentCase{"IndexTrailing", 0, "3x", "windex \"3x\": not a decimal number"},
		BadArgumentCase{"IndexEmpty", 0, "", "windex \"\": not a decimal number"},
		BadArgumentCase{"VendorText", 5, "xyz", "dwvendorcode \"xyz\": not a hexadecimal number"},
		BadArgumentCase{"VendorPrefixOnly", 5, "0x", "dwvendorcode \"0x\": not a hexadecimal number"},
		BadArgumentCase{"DeviceIDTooWide", 6, "100000000", "dwdeviceid \"100000000\": does not fit in 32 bits"},
		BadArgumentCase{"DeviceTypeTooWide", 7, "0x10000", "wdevicetype \"0x10000\": does not fit in 16 bits"},
		BadArgumentCase{"RevisionSigned", 8, "-1", "dwrevcode \"-1\": not a hexadecimal number"},
		BadArgumentCase{"VersionSpace", 9, " 1", "dwntavversion \" 1\": not a hexadecimal number"},
		BadArgumentCase{"EmptyPayloadPath", 1, "", "szname \"\": no payload file named"},
		// An argument is shown with the bytes a terminal line cannot show
		// escaped, and cut when long.
		BadArgumentCase{"IndexWithEscape", 0, "3\x1b[2J", "windex \"3\\x1b[2J\": not a decimal number"},
		BadArgumentCase{"VendorHighBytes", 5, "\xff\xfe", "dwvendorcode \"\\xff\\xfe\": not a hexadecimal number"},
		BadArgumentCase{"VersionNewline", 9, "1\n", "dwntavversion \"1\\n\": not a hexadecimal number"},
		BadArgumentCase{"RevisionQuoteAndBackslash", 8, "\"1\\", "dwrevcode \"\\\"1\\\\\": not a hexadecimal number"},
		BadArgumentCase{"VendorVeryLong", 5, std::string(100, 'f'),
						"dwvendorcode \"" + std::string(40, 'f') + "\"... (100 characters): does not fit in 32 bits"}),
	[](const ::testing::TestParamInfo<BadArgumentCase> &info) { return std::string(info.param.szName); });

struct BadFileCase
{
	const char *szName;
	std::string szPayload, szModule, szBitstream;
	std::string szMessage;
};

void PrintTo(const BadFileCase &c, std::ostream *os)
{
	*os << c.szName;
}

class CrateforgeBadFileTest : public CrateforgeTest, public ::testing::WithParamInterface<BadFileCase>
{
};

TEST_P(CrateforgeBadFileTest, IsRefusedWithNothingLeftBehind)
{
	const BadFileCase &c = GetParam();
	WriteFile(dir / "design.bit", std::string("abc"));
	WriteFile(dir / "module.out", std::string("abc"));
	WriteFile(dir / "payload.bin", std::string("previous payload"));
	std::filesystem::create_directory(dir / "folder");
	// The log is added to the expected listing because every ten-argument run creates it, even one
	// refused for a bad file.
	std::set<std::string> before = Entries();
	before.insert("cratestamp.log");

	ProgramResult r = Run(Args("3", c.szPayload, c.szModule, c.szBitstream));
	EXPECT_EQ(r.iExitStatus, 1);
	EXPECT_EQ(r.szStdout, "cratestamp\n");
	EXPECT_EQ(r.szStderr, "cratestamp: " + c.szMessage + "\n");
	EXPECT_EQ(ReadText(dir / "payload.bin"), "previous payload");
	EXPECT_EQ(ReadText(dir / "design.bit"), "abc");
	EXPECT_EQ(ReadText(dir / "module.out"), "abc");
	EXPECT_EQ(Entries(), before);
	// Entries does not look inside folder, so this check catches anything written into it when
	// folder is named as the output or as the bitstream.
	EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

// A missing file reports the system's error text. A directory as the output fails when writing,
// with "Is a directory", while a missing parent directory fails when creating. Inputs are matched
// as files, not as strings, so ./design.bit is still recognised as design.bit.
INSTANTIATE_TEST_SUITE_P(
	Cases, CrateforgeBadFileTest,
	::testing::Values(
		BadFileCase{"MissingModule", "payload.bin", "nomodule.out", "design.bit",
					"nomodule.out: cannot open module file: No such file or directory"},
		BadFileCase{"MissingBitstream", "payload.bin", "module.out", "nodesign.bit",
					"nodesign.bit: cannot open bitstream file: No such file or directory"},
		BadFileCase{"BitstreamIsADirectory", "payload.bin", "module.out", "folder",
					"folder: bitstream file is not a regular file"},
		BadFileCase{"OutputDirectoryMissing", "nowhere/payload.bin", "module.out", "design.bit",
					"nowhere/payload.bin: cannot create payload file: No such file or directory"},
		BadFileCase{"OutputIsADirectory", "folder", "module.out", "design.bit",
					"folder: cannot write payload file: Is a directory"},
		BadFileCase{"OutputIsTheModule", "module.out", "module.out", "design.bit",
					"module.out: payload file names the module file; refusing to overwrite an input"},
		BadFileCase{"OutputIsTheBitstream", "./design.bit", "module.out", "design.bit",
					"./design.bit: payload file names the bitstream file; refusing to overwrite an input"},
		// A path is shown whole, with its unprintable bytes escaped.
		BadFileCase{"ModuleWithNewline", "payload.bin", "mod\nule.out", "design.bit",
					"mod\\nule.out: cannot open module file: No such file or directory"},
		BadFileCase{"BitstreamWithEscapeAndHighBytes", "payload.bin", "module.out", "\x1b[1m\xe9.bit",
					"\\x1b[1m\\xe9.bit: cannot open bitstream file: No such file or directory"},
		BadFileCase{"OutputDirectoryWithCarriageReturn", "no\rwhere/payload.bin", "module.out", "design.bit",
					"no\\rwhere/payload.bin: cannot create payload file: No such file or directory"}),
	[](const ::testing::TestParamInfo<BadFileCase> &info) { return std::string(info.param.szName); });

// An input reached under another name (a hard link, a symbolic link) is still
// an input.
TEST_F(CrateforgeTest, OutputThatIsAnInputUnderAnotherNameIsRefused)
{
	WriteFile(dir / "design.bit", std::string("abc"));
	WriteFile(dir / "module.out", std::string("def"));
	// A hard link shares the bitstream's file, so hardlink.bin is the bitstream under another
	// name.
	ASSERT_EQ(link((dir / "design.bit").c_str(), (dir / "hardlink.bin").c_str()), 0);
	// The symbolic link's relative target resolves against the directory holding the link, so
	// symlink.bin leads to module.out.
	ASSERT_EQ(symlink("module.out", (dir / "symlink.bin").c_str()), 0);

	ProgramResult r = Run(Args("3", "hardlink.bin", "module.out", "design.bit"));
	EXPECT_EQ(r.iExitStatus, 1);
	EXPECT_EQ(r.szStderr, "cratestamp: hardlink.bin: payload file names the bitstream file; refusing to "
						  "overwrite an input\n");
	r = Run(Args("3", "symlink.bin", "module.out", "design.bit"));
	EXPECT_EQ(r.iExitStatus, 1);
	EXPECT_EQ(r.szStderr, "cratestamp: symlink.bin: payload file names the module file; refusing to "
						  "overwrite an input\n");
	EXPECT_EQ(ReadText(dir / "design.bit"), "abc");
	EXPECT_EQ(ReadText(dir / "module.out"), "def");
}

// An output that is no regular file (a named pipe here, a device node such as
// /dev/null for root) is refused and stays what it was: the payload is put in
// place by rename, which would remove it.
TEST_F(CrateforgeTest, OutputThatIsNoRegularFileIsRefusedAndKept)
{
	WriteFile(dir / "design.bit", std::string("abc"));
	WriteFile(dir / "module.out", std::string("def"));
	// A named pipe stands for a non-regular output. The link next to it checks that the file type
	// is judged after following links.
	ASSERT_EQ(mkfifo((dir / "pipe.bin").c_str(), 0600), 0);
	ASSERT_EQ(symlink("pipe.bin", (dir / "link.bin").c_str()), 0);

	for (const char *szOutput : {"pipe.bin", "link.bin"})
	{
		SCOPED_TRACE(szOutput);
		ProgramResult r = Run(Args("3", szOutput, "module.out", "design.bit"));
		EXPECT_EQ(r.iExitStatus, 1);
		EXPECT_EQ(r.szStdout, "cratestamp\n");
		EXPECT_EQ(r.szStderr, std::string("cratestamp: ") + szOutput + ": payload file is not a regular file\n");
		EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe.bin"));
		EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.bin"));
		// The log is still created, but no temporary or replacement appears beside the pipe.
		EXPECT_EQ(Entries(), (std::set<std::string>{"design.bit", "module.out", "pipe.bin", "link.bin",
													"cratestamp.log"}));
	}
}

// A named pipe as an input is refused at once, without waiting for a writer.
TEST_F(CrateforgeTest, InputThatIsAPipeIsRefusedWithoutWaiting)
{
	WriteFile(dir / "design.bit", std::string("abc"));
	// Opening a named pipe for reading blocks until some writer opens it, and the test starts
	// none. The run can therefore only finish if the program refuses the pipe without a blocking
	// open.
	ASSERT_EQ(mkfifo((dir / "pipe.out").c_str(), 0600), 0);
	ProgramResult r = Run(Args("3", "payload.bin", "pipe.out", "design.bit"));
	EXPECT_EQ(r.iExitStatus, 1);
	EXPECT_EQ(r.szStderr, "cratestamp: pipe.out: module file is not a regular file\n");
	// A refused input leaves no payload behind where none existed before.
	EXPECT_FALSE(std::filesystem::exists(dir / "payload.bin"));
	r = Run(Args("3", "payload.bin", "design.bit", "pipe.out"));
	EXPECT_EQ(r.iExitStatus, 1);
	EXPECT_EQ(r.szStderr, "cratestamp: pipe.out: bitstream file is not a regular file\n");
	EXPECT_FALSE(std::filesystem::exists(dir / "payload.bin"));
}

// Sizes the 32-bit offsets cannot express are refused before anything is
// read (the bitstream is a sparse file, so this costs no disk space).
TEST_F(CrateforgeTest, PayloadBeyondFourGiBIsRefused)
{
	WriteFile(dir / "module.out", std::string("abc"));
	WriteFile(dir / "design.bit", std::string());
	// Worked total: 3080 header bytes + (0xFFFFFFFF - 3082) bitstream bytes + 3 module bytes =
	// 0xFFFFFFFF + 1 = 2^32. That is one byte past what 32-bit offsets reach.
	ASSERT_EQ(truncate((dir / "design.bit").c_str(), 0xFFFFFFFFll - 3080 - 2), 0);
	ProgramResult r = Run(Args("3", "payload.bin", "module.out", "design.bit"));
	EXPECT_EQ(r.iExitStatus, 1);
	EXPECT_EQ(r.szStderr, "cratestamp: payload.bin: bitstream and module together exceed the 4 GiB a "
						  "payload file can address\n");
	EXPECT_FALSE(std::filesystem::exists(dir / "payload.bin"));
}

TEST_F(CrateforgeTest, SecondRunReplacesPayloadAndTruncatesLog)
{
	// A stale log shows that the run empties an existing log, not only creates a new one.
	WriteFile(dir / "cratestamp.log", std::string("left over from before\n"));
	WriteFile(dir / "design.bit", RandomBytes(5000, 7));
	WriteFile(dir / "module.out", RandomBytes(100, 8));
	ASSERT_EQ(Run(Args("3", "payload.bin", "module.out", "design.bit")).iExitStatus, 0);
	EXPECT_EQ(ReadFile(dir / "cratestamp.log"), Bytes());

	Bytes bitstream = Bytes{'a', 'b', 'c'};
	Bytes module = RandomBytes(10, 9);
	WriteFile(dir / "design.bit", bitstream);
	WriteFile(dir / "module.out", module);
	WriteFile(dir / "cratestamp.log", std::string("again\n"));
	// The second run uses index 2 and smaller inputs, so any bytes kept from the larger first
	// payload would show up as a mismatch.
	ProgramResult r = Run(Args("2", "payload.bin", "module.out", "design.bit"));
	ASSERT_EQ(r.iExitStatus, 0);
	EXPECT_EQ(ReadFile(dir / "payload.bin"), ExpectedPayload(2, {0xABCD, 1, 3, 0, 1}, bitstream, module));
	EXPECT_EQ(ReadFile(dir / "cratestamp.log"), Bytes());
}

// The replacement keeps what writing in place would have kept: the file's
// permissions, and a symbolic link stays a link to the rewritten file.
TEST_F(CrateforgeTest, ReplacementKeepsPermissionsAndLinks)
{
	WriteFile(dir / "design.bit", std::string("abc"));
	WriteFile(dir / "module.out", std::string("def"));
	WriteFile(dir / "target.bin", std::string("old"));
	// A distinctive mode, so the check below shows it was carried over to the replacement.
	ASSERT_EQ(chmod((dir / "target.bin").c_str(), 0640), 0);
	ASSERT_EQ(symlink("target.bin", (dir / "link.bin").c_str()), 0);

	ASSERT_EQ(Run(Args("3", "link.bin", "module.out", "design.bit")).iExitStatus, 0);
	EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.bin"));
	EXPECT_EQ(ReadFile(dir / "target.bin"),
			  ExpectedPayload(3, {0xABCD, 1, 3, 0, 1}, Bytes{'a', 'b', 'c'}, Bytes{'d', 'e', 'f'}));
	struct stat st;
	ASSERT_EQ(stat((dir / "target.bin").c_str(), &st), 0);
	// 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the file-type
	// bits.
	EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Paths of more than 255 characters are supported.
TEST_F(CrateforgeTest, LongPathsAreSupported)
{
	std::string szDeep = dir.Dir();
	std::string szRelative;
	for (int i = 0; i < 3; ++i)
	{
		// Three nested directories of 100 characters each, made of a, b and c respectively.
		std::string szPart(100, static_cast<char>('a' + i));
		szDeep += "/" + szPart;
		szRelative += (i ? "/" : "") + szPart;
		std::filesystem::create_directory(szDeep);
	}
	std::string szName(200, 'p');
	Bytes bitstream = RandomBytes(300, 10);
	Bytes module = RandomBytes(30, 11);
	WriteFile(szDeep + "/" + szName + ".bit", bitstream);
	WriteFile(szDeep + "/" + szName + ".out", module);
	std::string szPayload = szRelative + "/" + szName + ".payload";
	// The relative payload path is 100 + 1 + 100 + 1 + 100 + 1 + 200 + 8 = 511 characters, and the
	// absolute path under dir is longer still.
	ASSERT_GT(szPayload.size(), 255u);

	ProgramResult r =
		Run(Args("9", szPayload, szRelative + "/" + szName + ".out", szDeep + "/" + szName + ".bit"));
	EXPECT_EQ(r.iExitStatus, 0) << r.szStderr;
	EXPECT_EQ(ReadFile(szDeep + "/" + szName + ".payload"),
			  ExpectedPayload(9, {0xABCD, 1, 3, 0, 1}, bitstream, module));
}

struct StopCase
{
	const char *szName;
	int iSignal;    /* sent while the temporary exists */
	bool bIgnored;  /* ignored when crateforge starts (nohup, a background job); SIGTERM then ends it */
	int iEndSignal; /* the signal crateforge must end by */
};

void PrintTo(const StopCase &c, std::ostream *os)
{
	*os << c.szName;
}

class CrateforgeStopTest : public CrateforgeTest, public ::testing::WithParamInterface<StopCase>
{
};

std::set<std::string> EntriesOf(const std::string &szDir)
{
	std::set<std::string> names;
	for (auto &e : std::filesystem::directory_iterator(szDir))
		names.insert(e.path().filename().string());
	return names;
}

// A temporary is recognised only by the leading .cratestamp. in its name; rfind with start
// position 0 acts as a prefix test.
bool HasTemporary(const std::string &szDir)
{
	for (const std::string &szName : EntriesOf(szDir))
		if (szName.rfind(".cratestamp.", 0) == 0)
			return true;
	return false;
}

// Stopped while it copies a bitstream of 3 GiB (a sparse file: the temporary
// only grows until the signal), crateforge removes its temporary and ends by
// the signal; the payload that was there stays as it was. A stop signal that
// was ignored when it started stays ignored.
TEST_P(CrateforgeStopTest, RemovesItsTemporaryAndEndsByTheSignal)
{
	const StopCase &c = GetParam();
	const std::string szWork = dir / "work";
	ASSERT_TRUE(std::filesystem::create_directory(szWork));
	WriteFile(szWork + "/module.out", RandomBytes(1000, 12));
	WriteFile(szWork + "/design.bit", std::string());
	// Setting 3 GiB with truncate makes a sparse file, so creating it costs no disk space while
	// copying it takes long enough to be stopped midway.
	ASSERT_EQ(truncate((szWork + "/design.bit").c_str(), 3ll << 30), 0);
	const Bytes previous = RandomBytes(5000, 13);
	WriteFile(szWork + "/payload.bin", previous);

	// argv starts with the executable itself, followed by the same ten arguments the other tests
	// use.
	std::vector<std::string> argv{CRATEFORGE_EXECUTABLE};
	for (const std::string &a : Args("3", "payload.bin", "module.out", "design.bit"))
		argv.push_back(a);
	std::vector<int> ignored;
	if (c.bIgnored)
		ignored.push_back(c.iSignal);
	// The signal to be sent goes into the ignored list when the case says the program starts with
	// it ignored.
	programrun::RunningProgram program(argv, szWork, dir.Dir(), ignored);
	const auto kLimit = std::chrono::seconds(30);
	// Polls until a file with the temporary's prefix appears in the work directory, or until the
	// limit passes.
	auto seen = program.WaitFor(kLimit, [&] { return HasTemporary(szWork); });
	ASSERT_NE(seen, programrun::RunningProgram::ecTimedOut) << "no temporary within 30 s";
	// Any result other than ready or timed out means the program ended first; the message puts
	// that down to a copy that finished too quickly.
	ASSERT_EQ(seen, programrun::RunningProgram::ecReady)
		<< "crateforge " << program.Describe() << " before its temporary was seen (after a whole copy: the test's "
		<< "bitstream is too small for this machine); stderr: " << program.Stderr();
	ASSERT_TRUE(program.Signal(c.iSignal));
	if (c.bIgnored)
	{
		// An ignored signal must not stop the program, so SIGTERM is sent after it, and such a
		// case expects SIGTERM to end the run.
		ASSERT_TRUE(program.Signal(SIGTERM));
	}
	ASSERT_TRUE(program.WaitEnd(kLimit)) << "crateforge still runs 30 s after the signal";
	// A normal exit with status 0 means the whole copy completed before the signal arrived, which
	// would make the checks below meaningless.
	ASSERT_FALSE(WIFEXITED(program.WaitStatus()) && WEXITSTATUS(program.WaitStatus()) == 0)
		<< "crateforge finished the 3 GiB copy before the signal reached it: the test's bitstream is too "
		   "small for this machine";
	EXPECT_TRUE(program.EndedBy(c.iEndSignal))
		<< "crateforge " << program.Describe() << ", expected signal " << c.iEndSignal << "; stderr: "
		<< program.Stderr();
	// Only the inputs, the old payload and the log may remain: the temporary must be gone and
	// nothing may have replaced payload.bin.
	EXPECT_EQ(EntriesOf(szWork), (std::set<std::string>{"design.bit", "module.out", "payload.bin", "cratestamp.log"}))
		<< "a temporary is left behind";
	EXPECT_TRUE(ReadFile(szWork + "/payload.bin") == previous) << "the payload that was there has changed";
}

// Each of the three stop signals is tried as delivered. SIGINT and SIGHUP are also tried as
// inherited-ignored, where SIGTERM must end the run.
INSTANTIATE_TEST_SUITE_P(
	Signals, CrateforgeStopTest,
	::testing::Values(StopCase{"Interrupt", SIGINT, false, SIGINT}, StopCase{"Terminate", SIGTERM, false, SIGTERM},
					  StopCase{"HangUp", SIGHUP, false, SIGHUP},
					  StopCase{"InterruptIgnoredAtStart", SIGINT, true, SIGTERM},
					  StopCase{"HangUpIgnoredAtStart", SIGHUP, true, SIGTERM}),
	[](const ::testing::TestParamInfo<StopCase> &info) { return std::string(info.param.szName); });

} // namespace
