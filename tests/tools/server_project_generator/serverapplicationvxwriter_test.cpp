/*
 * The target server application writer: corvale's program as it stands in
 * the tree, a three-device project against its golden file, and the texts
 * the program prints.
 */
#include "projectwriters.h"

#include <support/testfiles.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
// Returns the directory of this source file by cutting __FILE__ at its last slash. For
// "/a/b/x_test.cpp" it gives "/a/b". The paths below append to it with a leading slash.
std::string Here()
{
	std::string s = __FILE__;
	return s.substr(0, s.rfind('/'));
}

// Sets only the name, its lower-case form from LowerCase and the device list; every other field of
// structProject keeps its default.
structProject Project(const std::string &szName, std::vector<std::string> devices)
{
	structProject p;
	p.szName = szName;
	p.szLname = LowerCase(szName);
	p.devices = std::move(devices);
	return p;
}

// Plain substring search; an empty szPart is always found.
bool Contains(const std::string &szText, const std::string &szPart) { return szText.find(szPart) != std::string::npos; }

// Compares whole generated texts byte for byte: a one-device project against the program the tree
// builds with, and a three-device project against the golden copy beside this test. The loop then
// checks line endings.
TEST(ServerApplicationVxWriter, GoldenBytes)
{
	// The three ".." climb from tests/tools/server_project_generator to the tree root; the leading
	// slash is needed because Here() ends without one.
	const char *szTreeFile = "/../../../_builds/server/corvale/serverapplications/serverapplication/serverapplication_vx.cpp";
	// The second argument is the application name; it also shows up in the expected file, log and
	// usage names.
	std::string szCorvale = WriteServerApplicationVx(Project("Corvale", {"QuelixIIEngine"}), "serverapplication_vx");
	EXPECT_EQ(szCorvale, testfiles::ReadFile(Here() + szTreeFile));
	std::string szTrident =
		WriteServerApplicationVx(Project("Trident", {"EngineA", "EngineB", "EngineC"}), "serverapplication_vx");
	EXPECT_EQ(szTrident, testfiles::ReadFile(Here() + "/golden/trident/_builds/server/trident/serverapplications/"
														"serverapplication/serverapplication_vx.cpp"));
	// Each LF must follow a CR. ASSERT stops the test at the first bare LF, so a broken text
	// reports one position and not thousands. Only the Corvale text is scanned here; Trident's
	// endings are covered by its golden comparison.
	for (std::size_t i = 0; i < szCorvale.size(); ++i)
	{
		if (szCorvale[i] == '\n')
		{
			ASSERT_EQ(szCorvale[i - 1], '\r') << "bare line feed at " << i;
		}
	}
}

// Checks fragments instead of the whole file, so a failure names the one message or call that
// changed.
TEST(ServerApplicationVxWriter, NamesAndMessages)
{
	// Same three-device project as the golden test. With it, the application, log, process and
	// type names are all built from "trident" or "Trident".
	std::string s = WriteServerApplicationVx(Project("Trident", {"EngineA", "EngineB", "EngineC"}), "serverapplication_vx");
	// Each fragment may appear anywhere, in any order and any number of times. Fragments that end
	// in CR LF also pin the line ending; the others stop short of it.
	const char *lines[] = {
		"#include  <vxWorks.h>\r\n#include  <msgQLib.h>\r\n#include\t<semLib.h>\r\n",
		"#include\t<include/server/classtrident.h>\r\n",
		"#define\tCNSTApplicationUSAGE\t\t\t\"trident_serverapplication_vx szipaddress wport\"\r\n",
		"#define\tCNSTApplicationNAME\t\t\t\t\"trident_serverapplication_vx\"\r\n",
		"fpFile = fopen(\"trident_serverapplication_vx.log\", \"w\");",
		/* main says why it cannot create its log and ends with a status that
		 * tells a served run from one that never served or was misused. */
		"\t\telse\r\n\t\t{\r\n\t\t\tprintf(\"ERROR :: Could not create the log file "
		"trident_serverapplication_vx.log: %s.\\n\", strerror(errno));\r\n\t\t}\r\n",
		"\t\tusage();\r\n\t\treturn(2);\r\n",
		"\treturn(TAVServerExitStatus());\r\n}\r\n",
		"void trident_serverapplication_vx(\r\n",
		"void trident_configurationserver(\r\npntr_classTrident",
		"strcpy(szProcessName, \"trident_configurationserver\");",
		"strcpy(szProcessName, \"trident_serverapplication_vx\");",
		"sizeof(structTridentFunctionControl)",
		"ATTRclassTridentFUNCTIONALDATATYPE",
		/* Three devices: indices 0 to 2 are accepted. */
		"TAVCheckHailingMessage(&theHailingPacket, 3);",
		"printf(\"ERROR :: Unable to create Configuration Request Resources.\\n\");",
		"printf(\"\\nWARNING :: Unable to spawn the TAV Configuration Server\\n\");",
		"printf(\"\\nALERT :: Configuration Server Started.\\n\");",
		"printf(\"Listening to %s on configuration port %d\\n\", szLocalIPAddress, wLocalPort+1);",
		"printf(\"Could not accept connection.\\n\");",
		"printf(\"\\nALERT :: Inbound TAV Configuration Request Message detected.\\n\");",
		"printf(\"\\nALERT :: Hailing Message Accepted\\n\");",
		"printf(\"Receiving Data to File %ld\\n\", (long)dwBufferSize);",
		"printf(\"Data Received\\n\");",
		"printf(\"ALERT :: Received bitstream.\\n\");",
		"printf(\"ERROR :: Did not receive bitstream.\\n\");",
		"printf(\"ALERT :: Received module.\\n\");",
		"printf(\"ERROR :: Did not receive module.\\n\");",
		"printf(\"Application Shutdown\\n\");",
		"printf(\"Resources freed\\n\");",
		"printf(\"\\nReloading bitstream\\n\");",
		"printf(\"\\nBitstream loaded\\n\");",
		"printf(\"\\nCould not instantiate board\\n\");",
		"printf(\"reloading module\\n\");",
		"printf(\"Module not loaded\\n\");",
		"printf(\"module reloaded\\n\");",
		"printf(\"ERROR :: Could not open module file\\n\");",
		"printf(\"\\nALERT :: Configuration Server Shutdown.\\n\");",
		"printf(\"Respawning application.\\n\");",
		"printf(\"Respawning application in ...\\n\");",
		"printf(\"usage :: %s\\n\", CNSTApplicationUSAGE);",
		"taskDelay(60);",
		"taskDelay(6);",
		"msgQCreate(1,sizeof(apiDWORD),MSG_Q_PRIORITY);",
		"semBCreate(SEM_Q_FIFO, SEM_EMPTY);",
	};
	// EXPECT rather than ASSERT, so every missing fragment is listed in a single run.
	for (const char *szLine : lines)
		EXPECT_TRUE(Contains(s, szLine)) << szLine;
	/* Nothing narrows a pointer into an int. */
	EXPECT_FALSE(Contains(s, "(int)"));
	// A cast of loadModule's result to apiDWORD must not appear either.
	EXPECT_FALSE(Contains(s, "(apiDWORD)loadModule"));
	/* No run ends with status 0 whatever it did. */
	EXPECT_FALSE(Contains(s, "return(0);"));
}
} // namespace
