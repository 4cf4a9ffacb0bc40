/*
 * The server class writers: the corvale project's class as it stands in the
 * tree, a three-device project against its golden files, and the lines each
 * device list must give.
 */
#include "projectwriters.h"

#include <support/testfiles.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
/* Paths from this file: the golden files beside it, the tree three levels up. */
std::string Here()
{
	// The directory of this file, found by cutting __FILE__ at the last slash; both helpers below
	// build on it.
	std::string s = __FILE__;
	return s.substr(0, s.rfind('/'));
}
// Golden("trident/x.h") gives "<dir>/golden/trident/x.h".
std::string Golden(const std::string &szPath) { return Here() + "/golden/" + szPath; }
// Tree("include/server/classcorvale.h") gives "<dir>/../../../include/server/classcorvale.h"; the
// three ".." leave tests/tools/server_project_generator.
std::string Tree(const std::string &szPath) { return Here() + "/../../../" + szPath; }

// Sets only the name, its LowerCase form and the devices; the writers tested here need nothing
// else.
structProject Project(const std::string &szName, std::vector<std::string> devices)
{
	structProject p;
	p.szName = szName;
	p.szLname = LowerCase(szName);
	p.devices = std::move(devices);
	return p;
}

// A single device, so the expected lines show it both at index 0 and as the live designated
// device.
structProject Corvale() { return Project("Corvale", {"QuelixIIEngine"}); }
// Three devices, so list order gives EngineA, EngineB and EngineC the indices 0, 1 and 2 in the
// expected lines.
structProject Trident() { return Project("Trident", {"EngineA", "EngineB", "EngineC"}); }

bool Contains(const std::string &szText, const std::string &szPart) { return szText.find(szPart) != std::string::npos; }

/* Every line ends in CR LF; no bare LF or CR. */
void ExpectCrLf(const std::string &szText)
{
	// Checks both directions: each LF needs a CR before it, and each CR needs an LF after it. The
	// i > 0 guard keeps a leading LF from reading before the text. The ASSERTs end only this
	// helper, not the calling test.
	for (std::size_t i = 0; i < szText.size(); ++i)
	{
		if (szText[i] == '\n')
		{
			ASSERT_TRUE(i > 0 && szText[i - 1] == '\r') << "bare line feed at " << i;
		}
		if (szText[i] == '\r')
		{
			ASSERT_TRUE(i + 1 < szText.size() && szText[i + 1] == '\n') << "bare carriage return at " << i;
		}
	}
	// An empty text would pass the loop with nothing checked, so it is rejected before its last
	// two bytes must be CR LF.
	ASSERT_FALSE(szText.empty());
	EXPECT_EQ(szText.substr(szText.size() - 2), "\r\n");
}

// One golden comparison: the label shown on failure, the project to write, and the expected source
// and header paths.
struct structGoldenCase
{
	const char *szLabel;
	structProject project;
	std::string szSourcePath;
	std::string szHeaderPath;
};

TEST(ServerClassWriters, GoldenBytes)
{
	// Corvale is checked against the files the tree actually compiles; Trident against golden
	// copies.
	const structGoldenCase cases[] = {
		{"corvale in the tree", Corvale(), Tree("libraries/server/classcorvale.cpp"), Tree("include/server/classcorvale.h")},
		{"three devices", Trident(), Golden("trident/libraries/server/classtrident.cpp"),
		 Golden("trident/include/server/classtrident.h")},
	};
	for (const structGoldenCase &c : cases)
	{
		// Adds the label to every failure in this iteration, so the failing case is named.
		SCOPED_TRACE(c.szLabel);
		std::string szSource = WriteServerClassSource(c.project);
		std::string szHeader = WriteServerClassHeader(c.project);
		EXPECT_EQ(szSource, testfiles::ReadFile(c.szSourcePath));
		EXPECT_EQ(szHeader, testfiles::ReadFile(c.szHeaderPath));
		// Because ExpectCrLf's ASSERTs return only from the helper, the header is still checked
		// when the source fails.
		ExpectCrLf(szSource);
		ExpectCrLf(szHeader);
	}
}

TEST(ServerClassWriters, CorvaleLines)
{
	std::string szHeader = WriteServerClassHeader(Corvale());
	std::string szSource = WriteServerClassSource(Corvale());
	// Trailing blanks before CR LF belong to the expected output. The blanks in the OFFSET line
	// pad the macro name before its value.
	const char *headerLines[] = {
		"#ifndef   classCorvale_Included \r\n",
		"#include\t<_builds/server/corvale/devices/quelixiiengine/classquelixiiengine.h> \r\n",
		"#define\tCNSTCorvaleQuelixIIEngineOFFSET              0x00000000\r\n",
		"#define\tstructCorvaleEngineFunctionalPorts\t\tstructQuelixIIEngineFunctionalPorts\r\n",
		"#define\tstructCorvaleEngineBehavioralPorts\t\tstructQuelixIIEngineBehavioralPorts\r\n",
		"\t#define\tpntr_classDesignatedDevice\t\t\tpntr_classQuelixIIEngine  \r\n",
		"\t#define\tstructDesignatedDeviceFunctionControl\tstructQuelixIIEngineFunctionControl\r\n",
		"     pntr_classQuelixIIEngine   ptrQuelixIIEngine; \r\n",
		"     pntr_classQuelixIIEngine   ptrDesignatedDevice; // One and only one device",
		"// These values need to be filled in by user to reflect actual hardware\r\n"
		"#define\tATTRclassCorvaleVendorCode           -1\r\n#define\tATTRclassCorvaleDeviceID\t\t-1\r\n",
		"}    structCorvaleFunctionControl;\r\n",
		"typedef\tclassCorvale\t*pntr_classCorvale;",
	};
	for (const char *szLine : headerLines)
		EXPECT_TRUE(Contains(szHeader, szLine)) << szLine;
	// The device is constructed in two places, once with ptrBaseAddress00 and once with
	// ptrBaseAddress. Each must be followed at once by the designation. With one device, the index
	// switch holds only its default label.
	const char *sourceLines[] = {
		"#include  <include/server/classcorvale.h> \r\n",
		"\t\tthis->ptrQuelixIIEngine = new classQuelixIIEngine(0, 0, ptrBaseAddress00+CNSTCorvaleQuelixIIEngineOFFSET, "
		"this->ptrPlatform);\r\n\t\tthis->ptrDesignatedDevice = this->ptrQuelixIIEngine;\r\n",
		"\tthis->ptrQuelixIIEngine = new classQuelixIIEngine(0, 0, ptrBaseAddress + CNSTCorvaleQuelixIIEngineOFFSET, "
		"this->ptrPlatform);\r\n\tthis->ptrDesignatedDevice = this->ptrQuelixIIEngine;\r\n",
		"\tdelete this->ptrQuelixIIEngine;\r\n\tdelete this->ptrPlatform;\r\n",
		"\tswitch(ucDeviceIndex) \r\n\t{ \r\n\tdefault: \r\n\r\n\t\tbreak; \r\n\r\n\t} \r\n",
		"\tthis->Vi0Vo0Fc(ptrVi,ptrVo,ptrFunctionControl);\r\n",
	};
	for (const char *szLine : sourceLines)
		EXPECT_TRUE(Contains(szSource, szLine)) << szLine;
	/* Neither file qualifies a declaration inside the class or ends the program. */
	EXPECT_FALSE(Contains(szHeader, "classCorvale::"));
	EXPECT_FALSE(Contains(szSource, "exit("));
}

// The first constructor argument is the device's list index. Only the first device's designation
// is live; the others are written behind "//".
TEST(ServerClassWriters, OtherDevicesGetTheirIndexAndOnlyCommentedDesignation)
{
	std::string szHeader = WriteServerClassHeader(Trident());
	std::string szSource = WriteServerClassSource(Trident());
	EXPECT_TRUE(Contains(szSource, "this->ptrEngineB = new classEngineB(1, 0, ptrBaseAddress00+CNSTTridentEngineBOFFSET"));
	EXPECT_TRUE(Contains(szSource, "this->ptrEngineC = new classEngineC(2, 0, ptrBaseAddress + CNSTTridentEngineCOFFSET"));
	EXPECT_TRUE(Contains(szSource, "//\t\tthis->ptrDesignatedDevice = this->ptrEngineB;\r\n"));
	EXPECT_TRUE(Contains(szSource, "//\tthis->ptrDesignatedDevice = this->ptrEngineC;\r\n"));
	// Deletion runs in list order, with the three deletes back to back.
	EXPECT_TRUE(Contains(szSource, "\tdelete this->ptrEngineA;\r\n\tdelete this->ptrEngineB;\r\n\tdelete this->ptrEngineC;\r\n"));
	EXPECT_TRUE(Contains(szHeader, "#include\t<_builds/server/trident/devices/engineb/classengineb.h> \r\n"));
	EXPECT_TRUE(Contains(szHeader, "//#define\tstructTridentEngineFunctionalPorts\t\tstructEngineCFunctionalPorts\r\n"));
	EXPECT_TRUE(Contains(szHeader, "//   pntr_classEngineB          ptrDesignatedDevice;"));
	// The uncommented designated pointer is EngineA's, the first in the list.
	EXPECT_TRUE(Contains(szHeader, "     pntr_classEngineA          ptrDesignatedDevice;"));
}

// With no devices, the header must carry no device include, offset, port alias or designation.
TEST(ServerClassWriters, EmptyListAndLongNames)
{
	structProject empty = Project("Bare", {});
	std::string szHeader = WriteServerClassHeader(empty);
	std::string szSource = WriteServerClassSource(empty);
	for (const char *szAbsent : {"_builds/server", "OFFSET", "EngineFunctionalPorts", "pntr_classDesignatedDevice"})
		EXPECT_FALSE(Contains(szHeader, szAbsent)) << szAbsent;
	EXPECT_TRUE(Contains(szSource, "{\r\n" + WithCrLf(std::string(75, ' ') + "/* \n")));
	EXPECT_FALSE(Contains(szSource, "this->ptrDesignatedDevice = this->"));

	/* A macro name of 40 characters or more stands in full before the five blanks. */
	structProject wide = Project("Widename", {"AnEngineWithAVeryLongNameIndeed"});
	// 4 + 8 + 31 + 6 gives 49 characters.
	std::string szMacro = "CNSTWidenameAnEngineWithAVeryLongNameIndeedOFFSET";
	// Guards that the example really reaches the 40-character case the next line relies on.
	ASSERT_GE(szMacro.size(), 40u);
	EXPECT_TRUE(Contains(WriteServerClassHeader(wide), "#define\t" + szMacro + "     0x00000000\r\n"));
}
} // namespace
