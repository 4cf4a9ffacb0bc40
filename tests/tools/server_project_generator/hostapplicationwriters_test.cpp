// The host server, host client, test and utility sources as the writers
// give them: byte for byte against the stored files, for the corvale server
// (one device) and for a server of three devices whose name has capitals;
// then the properties every one of them must keep.
#include "projectwriters.h"

#include <support/testfiles.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

/* The folder of this file; the golden files lie beside it, the root three levels up. */
std::string Here()
{
	std::string s = __FILE__;
	return s.substr(0, s.find_last_of('/'));
}

const std::string szGolden = Here() + "/golden/hostapps/";
const std::string szRoot = Here() + "/../../..";

structProject Project(const std::string &szName, std::vector<std::string> theDevices)
{
	structProject p;
	p.szName = szName;
	p.szLname = LowerCase(szName);
	p.devices = std::move(theDevices);
	p.szRootPath = "/work/tav";
	return p;
}

structProject Corvale()
{
	return Project("Corvale", {"QuelixIIEngine"});
}

structProject TriRig()
{
	return Project("TriRig", {"EngineA", "EngineB", "EngineC"});
}

const char *const szTests[] = {"acceptancetest", "developmenttest", "productiontest", "regressiontest", "tutorial"};
const char *const szUtilities[] = {"uploadtavdevicepayload", "downloadtavdevicepayload"};

/* One generated file: its text and where the build tree holds it. */
struct structGenerated
{
	std::string szPath;
	std::string szText;
};

std::vector<structGenerated> Generate(const structProject &p)
{
	const std::string l = p.szLname;
	std::vector<structGenerated> v;
	v.push_back({"_builds/server/" + l + "/serverapplications/serverapplication/serverapplication_nt.cpp",
				 WriteServerApplicationNt(p, "serverapplication_nt")});
	v.push_back({"_builds/host/" + l + "/clientapplications/clientapplication/clientapplication_nt.cpp",
				 WriteClientApplicationNt(p, "clientapplication_nt")});
	for (const char *t : szTests)
		v.push_back({"_builds/server/" + l + "/tests/" + t + "/" + t + ".cpp", WriteTestApplication(p, t)});
	for (const char *u : szUtilities)
		v.push_back({"_builds/server/" + l + "/utilities/" + u + "/" + u + ".cpp", WriteTestApplication(p, u)});
	return v;
}

std::string Replaced(std::string s, const std::string &szFrom, const std::string &szTo)
{
	for (std::size_t i = s.find(szFrom); i != std::string::npos; i = s.find(szFrom, i + szTo.size()))
		s.replace(i, szFrom.size(), szTo);
	return s;
}

bool Contains(const std::string &s, const std::string &szPart)
{
	return s.find(szPart) != std::string::npos;
}

} // namespace

TEST(HostApplicationWriters, ThreeDeviceSourcesEqualTheStoredFiles)
{
	for (const auto &g : Generate(TriRig()))
		EXPECT_EQ(g.szText, testfiles::ReadFile(szGolden + "tririg/" + g.szPath)) << g.szPath;
}

// The build tree holds what the writers give for corvale (its stored files).
TEST(HostApplicationWriters, CorvaleTreeHoldsTheGeneratedSources)
{
	for (const auto &g : Generate(Corvale()))
		EXPECT_EQ(g.szText, testfiles::ReadFile(szRoot + "/" + g.szPath)) << g.szPath;
}

// Text-mode host files: every line ends in CR LF, the last one too, and no
// character outside printable ASCII and tab appears.
TEST(HostApplicationWriters, EveryLineEndsInCarriageReturnLineFeed)
{
	for (const auto &theProject : {Corvale(), TriRig()})
		for (const auto &g : Generate(theProject))
		{
			const std::string &s = g.szText;
			ASSERT_GE(s.size(), 2u) << g.szPath;
			EXPECT_EQ(s.substr(s.size() - 2), "\r\n") << g.szPath;
			for (std::size_t i = 0; i < s.size(); ++i)
			{
				const unsigned char c = static_cast<unsigned char>(s[i]);
				if (c == '\n')
					ASSERT_TRUE(i > 0 && s[i - 1] == '\r') << g.szPath << " at " << i;
				else if (c == '\r')
					ASSERT_TRUE(i + 1 < s.size() && s[i + 1] == '\n') << g.szPath << " at " << i;
				else
					ASSERT_TRUE(c == '\t' || (c >= 0x20 && c < 0x7F)) << g.szPath << " at " << i;
			}
		}
}

// Each placeholder lands in its place: the server name in identifiers, its
// lower case in application and file names.
TEST(HostApplicationWriters, NamesAndLowerCaseNamesTakeTheirPlaces)
{
	const structProject p = TriRig();
	struct
	{
		std::string szText;
		std::vector<std::string> theParts;
	} theCases[] = {
		{WriteServerApplicationNt(p, "serverapplication_nt"),
		 {"#include\t<include/server/classtririg.h>\t\t\t\t\t\t\t\t\t\r\n",
		  "#define\tCNSTApplicationUSAGE\t\t\t\"tririg_serverapplication_nt szipaddress wport\"\r\n",
		  "#define\tCNSTApplicationNAME\t\t\t\t\"tririg_serverapplication_nt\"\r\n",
		  "#define\tCNSTApplicationNUMBERARGUMENTS\t3\r\n", "void\ttririg_serverapplication_nt(\r\n",
		  "pntr_classTriRig\t\t\tptrServer;\r\n", "structTriRigFunctionControl\ttheFunction={0};\r\n",
		  "new classTriRig((apiPHYSICALADDRESS)ptrBaseAddress);", "new classTriRig(wVendorCode, wDeviceID, 0);",
		  "#ifdef ATTRclassTriRigSIMULATIONMODE", "XAxis.dwSize = 65536; //Place vector size here.\r\n",
		  "XAxis.lwModulus = 65536; //Place vector size here.\r\n",
		  "sizeof(ATTRclassTriRigFUNCTIONALDATATYPE)", "int       main(\r\nint       argc,\r\nchar      **argv\r\n)"}},
		{WriteClientApplicationNt(p, "clientapplication_nt"),
		 {"#include  <include/server/classtririg.h>\r\n",
		  "#define   CNSTApplicationUSAGE               \"tririg_clientapplication_nt szipaddress wport bendianess\"\r\n",
		  "#define   CNSTApplicationNAME                \"tririg_clientapplication_nt\"\r\n",
		  "CNSTApplicationNUMBERARGUMENTS     4\r\n", "CNSTApplicationVECTORSIZE          8192\r\n",
		  "//#define ATTRBIGENDIANSERVER\r\n", "fopen(\"tririg_clientapplication_nt.log\", \"w\");",
		  "tririg_clientapplication_nt(szIPAddress, wPort, bServerBigEndian);",
		  "new classTriRig((apiPHYSICALADDRESS)ptrBaseAddress);", "(ATTRclassTriRigFUNCTIONALDATATYPE)(i%256);",
		  "sizeof(structTriRigFunctionControl)", "stricmp(szServerEndianess, \"ecServerBigEndian\") == 0"}},
		{WriteTestApplication(p, "tutorial"),
		 {"#define\tCNSTApplicationUSAGE\t\t\t\"tririg_tutorial dwtestiterations\"\r\n",
		  "#define\tCNSTApplicationNAME\t\t\t\t\"tririg_tutorial\"\r\n",
		  "#define\tCNSTApplicationNUMBERARGUMENTS\t2\r\n", "fopen(\"tririg_tutorial.log\", \"w\");",
		  "\t\t\ttririg_tutorial(dwTestIterations);\r\n", "Open the tutorial log file.",
		  "wVendorCode = ATTRclassTriRigVendorCode;", "new classTriRig(wVendorCode,wDeviceID,0);",
		  "#include\t<include/server/classtririg.h>\r\n"}},
	};
	for (const auto &c : theCases)
		for (const auto &szPart : c.theParts)
			EXPECT_TRUE(Contains(c.szText, szPart)) << szPart;
}

// The six skeletons other than the tutorial differ only in their names; the
// tutorial alone holds the payload block, whatever the case of its name.
TEST(HostApplicationWriters, OnlyTheTutorialLoadsAPayload)
{
	const structProject p = Corvale();
	const std::string szReference = WriteTestApplication(p, "acceptancetest");
	std::vector<std::string> theOthers(std::begin(szTests), std::end(szTests) - 1);
	theOthers.insert(theOthers.end(), std::begin(szUtilities), std::end(szUtilities));
	for (const auto &szApp : theOthers)
	{
		const std::string s = WriteTestApplication(p, szApp);
		EXPECT_EQ(Replaced(s, szApp, "acceptancetest"), szReference) << szApp;
		EXPECT_FALSE(Contains(s, "test.tav")) << szApp;
	}
	for (const char *szTutorial : {"tutorial", "Tutorial", "TUTORIAL"})
	{
		const std::string s = WriteTestApplication(p, szTutorial);
		EXPECT_TRUE(Contains(s, "GetPayloadSize(\r\n\t\t\t\t\t(char *)\"test.tav\",")) << szTutorial;
		EXPECT_TRUE(Contains(s, "ecTAVDeviceProgrammingMode = ecTAVOctaportProgrammingMode;")) << szTutorial;
		EXPECT_TRUE(Contains(s, "UnCachePayload(")) << szTutorial;
	}
}

// The server and client programs do not depend on the devices of the list.
TEST(HostApplicationWriters, HostProgramsDoNotDependOnTheDeviceList)
{
	structProject pNone = Corvale();
	pNone.devices.clear();
	structProject pThree = Corvale();
	pThree.devices = {"EngineA", "EngineB", "EngineC"};
	for (const auto &p : {pNone, pThree})
	{
		EXPECT_EQ(WriteServerApplicationNt(p, "serverapplication_nt"),
				  WriteServerApplicationNt(Corvale(), "serverapplication_nt"));
		EXPECT_EQ(WriteClientApplicationNt(p, "clientapplication_nt"),
				  WriteClientApplicationNt(Corvale(), "clientapplication_nt"));
		EXPECT_EQ(WriteTestApplication(p, "tutorial"), WriteTestApplication(Corvale(), "tutorial"));
	}
}

// The banner rows: 75 blanks and the opener or closer; headings padded to 75.
TEST(HostApplicationWriters, BannerLinesKeepTheirWidths)
{
	const std::string szOpen(75, ' ');
	struct
	{
		std::string szText;
		std::string szRowTail;
		std::string szHeadingCloser;
	} theCases[] = {
		{WriteServerApplicationNt(Corvale(), "serverapplication_nt"), "\t", "*/\t"},
		{WriteClientApplicationNt(Corvale(), "clientapplication_nt"), "", "*/"},
		{WriteTestApplication(Corvale(), "tutorial"), "\t", "*/ "},
	};
	for (const auto &c : theCases)
	{
		EXPECT_EQ(c.szText.substr(0, 77 + c.szRowTail.size() + 2), szOpen + "/*" + c.szRowTail + "\r\n");
		for (const char *szHeading : {"ii.       Serial Number.", "iii.      Revision History.", "v.        Pragmas.",
									  "vi.       Included Files.", "vii.      Local Data Definitions and Prototypes."})
		{
			std::string szLine = szHeading;
			szLine.append(75 - szLine.size(), ' ');
			EXPECT_TRUE(Contains(c.szText, "\n" + szLine + c.szHeadingCloser + "\r\n")) << szHeading;
		}
		EXPECT_TRUE(Contains(c.szText, "\n" + szOpen + "*/" + c.szRowTail + "\r\n"));
		EXPECT_TRUE(Contains(c.szText, "\n" + std::string(77, '=') + "\r\n") ||
					Contains(c.szText, "\n" + std::string(77, '=') + "\t\r\n"));
	}
}

namespace
{
/* The lines of text from the one that starts with szFirst to the one that starts with szLast. */
std::string LinesFromTo(const std::string &szText, const std::string &szFirst, const std::string &szLast)
{
	std::size_t first = szText.find("\n" + szFirst);
	std::size_t last = szText.find("\n" + szLast, first);
	if (first == std::string::npos || last == std::string::npos)
		return "";
	return szText.substr(first + 1, szText.find('\n', last + 1) - first);
}
} // namespace

// The host server keeps the target server's banner sections ii. to vi. and
// its frame of section viii., byte for byte.
TEST(HostApplicationWriters, HostServerFramesItsSectionsAsTheTargetServer)
{
	const std::string szHost = WriteServerApplicationNt(Corvale(), "serverapplication_nt");
	const std::string szTarget = WriteServerApplicationVx(Corvale(), "serverapplication_vx");
	const std::string szOpen(75, ' ');
	const std::string szBanner = LinesFromTo(szHost, szOpen + "/*\t\r\nii.", "vi.");
	ASSERT_NE(szBanner, "");
	EXPECT_EQ(szBanner, LinesFromTo(szTarget, szOpen + "/*\t\r\nii.", "vi."));
	const std::string szGlobals = LinesFromTo(szHost, szOpen + "/*   \r\nviii.", "viii.");
	ASSERT_NE(szGlobals, "");
	EXPECT_EQ(szGlobals, LinesFromTo(szTarget, szOpen + "/*   \r\nviii.", "viii."));
	EXPECT_TRUE(Contains(szHost, szGlobals + "\r\n\r\n\r\nint       main(\r\n"));
}

// In the tests and utilities the notices of section i. stand between an
// opening and a closing row, as in the server class files.
TEST(HostApplicationWriters, SkeletonNoticesEndWithAClosingRow)
{
	const std::string szOpen(75, ' ');
	for (const char *szApp : {"tutorial", "acceptancetest", "uploadtavdevicepayload"})
	{
		const std::string s = WriteTestApplication(Corvale(), szApp);
		const std::string szHeading = "i.        Notices." + std::string(57, ' ') + "*/ \r\n" + szOpen + "/*\t\r\n";
		ASSERT_EQ(s.find(szHeading), 80u) << szApp;
		const std::size_t notices = 80 + szHeading.size();
		const std::size_t closing = s.find("\n" + szOpen + "*/\t\r\n", notices);
		const std::size_t serial = s.find("ii.       Serial Number.");
		ASSERT_LT(closing, serial) << szApp;
		EXPECT_EQ(s.substr(notices, closing - notices).find("*/"), std::string::npos) << szApp;
		EXPECT_EQ(s.substr(closing + 1, serial - closing - 1), szOpen + "*/\t\r\n" + szOpen + "/*\t\r\n") << szApp;
	}
}
