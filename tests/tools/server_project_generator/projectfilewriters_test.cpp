// The Tornado, Developer Studio, NMAKE and script writers called directly:
// the record layout of the Tornado projects (keys, order, empty lines
// between records, source orders), the line rules of the project files and
// the shape of the workspaces, each for lists of several sizes.
#include "projectwriters.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Record
{
	std::string key;
	std::vector<std::string> value;
	int nEmptyAfter = 0;
};

std::vector<std::string> Lines(const std::string &s)
{
	std::vector<std::string> v;
	std::size_t start = 0;
	for (std::size_t i = 0; i < s.size(); ++i)
		if (s[i] == '\n')
		{
			v.push_back(s.substr(start, i - start));
			start = i + 1;
		}
	EXPECT_EQ(start, s.size()) << "the last line is ended";
	return v;
}

/* The records of a Tornado project, after its two header lines. */
std::vector<Record> Records(const std::string &text)
{
	std::vector<std::string> lines = Lines(text);
	EXPECT_GE(lines.size(), 2u);
	EXPECT_EQ(lines[0], "Document file - DO NOT EDIT");
	EXPECT_EQ(lines[1], "");
	std::vector<Record> v;
	for (std::size_t i = 2; i < lines.size();)
	{
		EXPECT_EQ(lines[i].rfind("<BEGIN> ", 0), 0u) << "line " << i << ": " << lines[i];
		if (lines[i].rfind("<BEGIN> ", 0) != 0)
			break;
		Record r;
		r.key = lines[i].substr(8);
		for (++i; i < lines.size() && lines[i] != "<END>"; ++i)
			r.value.push_back(lines[i]);
		for (++i; i < lines.size() && lines[i].empty(); ++i)
			++r.nEmptyAfter;
		v.push_back(r);
	}
	return v;
}

structProject Project(std::vector<std::string> devices)
{
	structProject p;
	p.szName = "LabRig";
	p.szLname = "labrig";
	p.devices = std::move(devices);
	p.szRootPath = "/srv/tree";
	return p;
}

const std::string kLib = "/srv/tree/libraries/";

/* "c:name" is libraries/common/name.cpp, "s:name" libraries/server/name.cpp. */
std::vector<std::string> LibraryPaths(const std::vector<std::string> &stems)
{
	std::vector<std::string> v;
	for (const std::string &s : stems)
		v.push_back(kLib + (s[0] == 'c' ? "common/" : "server/") + s.substr(2) + ".cpp");
	return v;
}

std::vector<std::pair<std::string, int>> KeysAndGaps(const std::vector<Record> &records, std::size_t n)
{
	std::vector<std::pair<std::string, int>> v;
	for (std::size_t i = 0; i < n && i < records.size(); ++i)
		v.emplace_back(records[i].key, records[i].nEmptyAfter);
	return v;
}

const std::string kDevice = "/srv/tree/_builds/server/labrig/devices/engineb/classengineb.cpp";
const std::vector<std::string> kOrderP = LibraryPaths(
	{"c:classapilibrary", "c:classuserobject", "c:classvector", "s:classtavplatform", "s:classdevice",
	 "s:classtavdevice", "s:classpcidevice", "s:classtavbstreamdelivery", "s:classtavcompression", "s:classtavdebug",
	 "s:classtavencryption", "s:classtavplugnplay", "s:classtavpowermanagement", "c:classobject", "s:classregister"});

std::vector<std::string> WithDevice(std::vector<std::string> v)
{
	v.insert(v.begin(), kDevice);
	return v;
}

/* The source paths of the records whose key ends in szSuffix, in order. */
std::vector<std::string> SourcesOf(const std::vector<Record> &records, const std::string &szSuffix)
{
	std::vector<std::string> v;
	for (const Record &r : records)
		if (r.key.rfind("FILE_", 0) == 0 && r.key.size() > szSuffix.size() &&
			r.key.compare(r.key.size() - szSuffix.size(), szSuffix.size(), szSuffix) == 0)
			v.push_back(r.key.substr(5, r.key.size() - 5 - szSuffix.size()));
	return v;
}

TEST(TornadoDeviceProject, SimulatorRecordsInOrder)
{
	std::vector<Record> r = Records(WriteDeviceProjectSIMNTgnu(Project({"EngineA", "EngineB"}), "engineb"));
	ASSERT_EQ(r.size(), 20u + 32u + 2u);
	const char *const keys[] = {"BUILD_SIMNTgnu_MACRO_AR", "BUILD_SIMNTgnu_MACRO_ARCHIVE", "BUILD_SIMNTgnu_MACRO_AS",
								"BUILD_SIMNTgnu_MACRO_CC", "BUILD_SIMNTgnu_MACRO_CFLAGS",
								"BUILD_SIMNTgnu_MACRO_CFLAGS_AS", "BUILD_SIMNTgnu_MACRO_CPP",
								"BUILD_SIMNTgnu_MACRO_LD", "BUILD_SIMNTgnu_MACRO_LDFLAGS",
								"BUILD_SIMNTgnu_MACRO_LD_PARTIAL_FLAGS", "BUILD_SIMNTgnu_MACRO_NM",
								"BUILD_SIMNTgnu_MACRO_OPTION_DEFINE_MACRO", "BUILD_SIMNTgnu_MACRO_OPTION_INCLUDE_DIR",
								"BUILD_SIMNTgnu_MACRO_SIZE", "BUILD_SIMNTgnu_RO_DEPEND_PATH", "BUILD_SIMNTgnu_TC",
								"BUILD__CURRENT", "BUILD__LIST", "CORE_INFO_TYPE", "CORE_INFO_VERSION"};
	for (std::size_t i = 0; i < 20; ++i)
	{
		EXPECT_EQ(r[i].key, keys[i]);
		EXPECT_EQ(r[i].nEmptyAfter, 1) << keys[i];
	}
	EXPECT_EQ(r[1].value, std::vector<std::string>{"$(PRJ_DIR)/SIMNTgnu/simntgnu_labrig_engineb.a"});
	EXPECT_EQ(r[4].value.size(), 24u);
	EXPECT_EQ(r[4].value[21], "\t-DATTRclassLabRigSIMULATIONMODE \\");
	EXPECT_EQ(r[4].value.back(), "\t-DCPU=SIMNT");
	EXPECT_EQ(r[5].value.size(), 15u);

	const std::vector<std::string> orderS = WithDevice(LibraryPaths(
		{"c:classapilibrary", "c:classuserobject", "c:classvector", "s:classtavplatform", "s:classtavcompression",
		 "s:classtavbstreamdelivery", "s:classtavdebug", "s:classtavencryption", "s:classtavplugnplay",
		 "s:classtavpowermanagement", "s:classdevice", "s:classtavdevice", "s:classpcidevice", "c:classobject",
		 "s:classregister"}));
	EXPECT_EQ(SourcesOf(r, "_objects"), orderS);
	EXPECT_EQ(SourcesOf(r, "_tool"), orderS);
	EXPECT_EQ(r[20].value, std::vector<std::string>{"classengineb.o"});
	EXPECT_EQ(r[21].value, std::vector<std::string>{"C/C++ compiler"});
	EXPECT_EQ(r[52].key, "PROJECT_FILES");
	EXPECT_EQ(r[52].value, WithDevice(kOrderP));
	EXPECT_EQ(r[52].nEmptyAfter, 2);
	EXPECT_EQ(r[53].key, "userComments");
	EXPECT_EQ(r[53].value, std::vector<std::string>{"<Enter description here>"});
	EXPECT_EQ(r[53].nEmptyAfter, 1);
}

/* Records 1 to 27 of a PPC604gnu project with the empty lines after each. */
std::vector<std::pair<std::string, int>> PpcHead(const std::string &szStem, bool bApplication)
{
	const int a = bApplication ? 1 : 2;
	return {{"BUILD_PPC604gnu_BUILDRULE", 1},
			{"BUILD_PPC604gnu_MACRO_AR", 1},
			{"BUILD_PPC604gnu_MACRO_ARCHIVE", 1},
			{"BUILD_PPC604gnu_MACRO_AS", 1},
			{"BUILD_PPC604gnu_MACRO_CC", 1},
			{"BUILD_PPC604gnu_MACRO_CFLAGS", 1},
			{"BUILD_PPC604gnu_MACRO_CFLAGS_AS", bApplication ? 1 : 0},
			{"BUILD_PPC604gnu_MACRO_CPP", 1},
			{"BUILD_PPC604gnu_MACRO_LD", a},
			{"BUILD_PPC604gnu_MACRO_LDDEPS", a},
			{"BUILD_PPC604gnu_MACRO_LDFLAGS", 1},
			{"BUILD_PPC604gnu_MACRO_LD_PARTIAL_FLAGS", 1},
			{"BUILD_PPC604gnu_MACRO_NM", 1},
			{"BUILD_PPC604gnu_MACRO_OPTION_DEFINE_MACRO", 1},
			{"BUILD_PPC604gnu_MACRO_OPTION_INCLUDE_DIR", a},
			{"BUILD_PPC604gnu_MACRO_POST_BUILD_RULE", 1},
			{"BUILD_PPC604gnu_MACRO_PRJ_LIBS", 1},
			{"BUILD_PPC604gnu_MACRO_SIZE", 1},
			{"BUILD_PPC604gnu_RO_DEPEND_PATH", 1},
			{"BUILD_PPC604gnu_TC", 2},
			{"BUILD_RULE_archive", 1},
			{"BUILD_RULE_objects", bApplication ? 2 : 1},
			{"BUILD_RULE_ppc604gnu_labrig_" + szStem + ".out", a},
			{"BUILD__CURRENT", 1},
			{"BUILD__LIST", 1},
			{"CORE_INFO_TYPE", 1},
			{"CORE_INFO_VERSION", 1}};
}

TEST(TornadoDeviceProject, BoardRecordsInOrder)
{
	std::vector<Record> r = Records(WriteDeviceProjectPPC604gnu(Project({"EngineA", "EngineB"}), "engineb"));
	ASSERT_EQ(r.size(), 27u + 64u + 2u);
	EXPECT_EQ(KeysAndGaps(r, 27), PpcHead("engineb", false));
	EXPECT_EQ(r[0].value, std::vector<std::string>{"ppc604gnu_labrig_engineb.out"});
	EXPECT_EQ(r[6].value.back(), "\t-DCPU=PPC604 ");
	EXPECT_EQ(r[5].value.back(), "\t-DCPU=PPC604 ");
	EXPECT_EQ(r[9].value, std::vector<std::string>{""}) << "an empty value is one empty line";
	EXPECT_EQ(r[12].value, std::vector<std::string>{"nmppc -g"});

	const std::vector<std::string> orderT = WithDevice(LibraryPaths(
		{"c:classapilibrary", "c:classuserobject", "c:classobject", "c:classvector", "s:classdevice",
		 "s:classtavdevice", "s:classpcidevice", "s:classtavbstreamdelivery", "s:classtavcompression",
		 "s:classtavdebug", "s:classtavencryption", "s:classtavplatform", "s:classtavplugnplay",
		 "s:classtavpowermanagement", "s:classregister"}));
	for (const char *szSuffix : {"_dependDone", "_dependencies", "_objects", "_tool"})
		EXPECT_EQ(SourcesOf(r, szSuffix), orderT) << szSuffix;
	for (std::size_t i = 27; i < 91; ++i)
		EXPECT_EQ(r[i].nEmptyAfter, 1) << r[i].key;
	EXPECT_EQ(r[27].key, "FILE_" + kDevice + "_dependDone");
	EXPECT_EQ(r[91].key, "PROJECT_FILES");
	EXPECT_EQ(r[91].value, WithDevice(kOrderP));
	EXPECT_EQ(r[91].nEmptyAfter, 2);
	EXPECT_EQ(r[92].key, "userComments");
}

struct ApplicationCase
{
	const char *dir;
	const char *app;
};

class TornadoApplicationProject : public ::testing::TestWithParam<ApplicationCase>
{
};

// The application projects: the application source, the library and the
// server class, nothing of the devices, in one order for both targets.
TEST_P(TornadoApplicationProject, ListsTheApplicationSources)
{
	const ApplicationCase &c = GetParam();
	structProject p = Project({"EngineA"});
	std::vector<std::string> orderA = LibraryPaths(
		{"c:classapilibrary", "c:classuserobject", "c:classvector", "s:classtavplatform", "s:classtcpipchannel_vx",
		 "s:classlabrig", "s:classdevice", "s:classtavdevice", "s:classpcidevice", "c:classobject", "s:classregister"});
	orderA.insert(orderA.begin(), "/srv/tree/" + std::string(c.dir) + "/" + c.app + ".cpp");

	std::vector<Record> sim = Records(WriteApplicationProjectSIMNTgnu(p, c.dir, c.app));
	ASSERT_EQ(sim.size(), 20u + 24u + 2u);
	EXPECT_EQ(sim[1].value, std::vector<std::string>{"$(PRJ_DIR)/SIMNTgnu/simntgnu_labrig_" + std::string(c.app) + ".a"});
	EXPECT_EQ(sim[4].value[19], "\t-I../../../../../../../ \\") << "the root before the VxWorks headers";
	EXPECT_EQ(sim[4].value[20], "\t-I$(WIND_BASE)/target/h \\");
	EXPECT_EQ(SourcesOf(sim, "_objects"), orderA);
	EXPECT_EQ(SourcesOf(sim, "_tool"), orderA);
	EXPECT_EQ(sim[20].value, std::vector<std::string>{std::string(c.app) + ".o"});
	EXPECT_EQ(sim[44].value, orderA);
	EXPECT_EQ(sim[44].nEmptyAfter, 2);

	std::vector<Record> ppc = Records(WriteApplicationProjectPPC604gnu(p, c.dir, c.app));
	ASSERT_EQ(ppc.size(), 27u + 24u + 2u);
	EXPECT_EQ(KeysAndGaps(ppc, 27), PpcHead(c.app, true));
	EXPECT_EQ(ppc[5].value.front(), "-ansi \\");
	EXPECT_EQ(ppc[5].value.back(), "\t-DCPU=PPC604 ");
	EXPECT_EQ(ppc[6].value.back(), "\t-DCPU=PPC604");
	EXPECT_EQ(ppc[12].value, std::vector<std::string>{"nmppc"});
	EXPECT_EQ(ppc[1].value, std::vector<std::string>{"arppc"});
	EXPECT_EQ(SourcesOf(ppc, "_objects"), orderA);
	EXPECT_EQ(SourcesOf(ppc, "_dependDone"), std::vector<std::string>());
	EXPECT_EQ(ppc[51].value, orderA);
	EXPECT_EQ(ppc[51].nEmptyAfter, 2);
}

INSTANTIATE_TEST_SUITE_P(Applications, TornadoApplicationProject,
						 ::testing::Values(ApplicationCase{"_builds/server/labrig/tests/tutorial", "tutorial"},
										   ApplicationCase{"_builds/server/labrig/serverapplications/serverapplication",
														   "serverapplication_vx"},
										   ApplicationCase{"_builds/server/labrig/utilities/uploadtavdevicepayload",
														   "uploadtavdevicepayload"}),
						 [](const ::testing::TestParamInfo<ApplicationCase> &i) { return std::string(i.param.app); });

// Sixteen application projects whatever the list holds, then every device's
// simulator project, then every device's board project.
TEST(TornadoWorkspace, ListsApplicationsThenDevices)
{
	for (std::size_t n : {0u, 1u, 3u})
	{
		std::vector<std::string> devices{"EngineA", "ENGINEB", "engineC"};
		devices.resize(n);
		std::vector<std::string> lines = Lines(WriteTornadoWorkspace(Project(devices)));
		ASSERT_EQ(lines.size(), 11u + 16u + 2 * n + 1u) << n;
		EXPECT_EQ(lines[10], "<BEGIN> projectList");
		EXPECT_EQ(lines[11], "/srv/tree/_builds/server/labrig/tests/acceptancetest/tornadosimntgnu/"
							 "simntgnu_labrig_acceptancetest.wpj");
		EXPECT_EQ(lines[16], "/srv/tree/_builds/server/labrig/tests/acceptancetest/tornadoppc604gnu/"
							 "ppc604gnu_labrig_acceptancetest.wpj");
		EXPECT_EQ(lines[21], "/srv/tree/_builds/server/labrig/utilities/uploadtavdevicepayload/tornadosimntgnu/"
							 "simntgnu_labrig_uploadtavdevicepayload.wpj");
		EXPECT_EQ(lines[26], "/srv/tree/_builds/server/labrig/serverapplications/serverapplication/"
							 "tornadoppc604gnu/ppc604gnu_labrig_serverapplication_vx.wpj");
		if (n == 3)
		{
			EXPECT_EQ(lines[28], "/srv/tree/_builds/server/labrig/devices/engineb/tornadosimntgnu/"
								 "simntgnu_labrig_engineb.wpj");
			EXPECT_EQ(lines[32], "/srv/tree/_builds/server/labrig/devices/enginec/tornadoppc604gnu/"
								 "ppc604gnu_labrig_enginec.wpj");
		}
		EXPECT_EQ(lines.back(), "<END>");
	}
}

std::vector<std::string> HostLines(const std::string &szText)
{
	std::vector<std::string> v;
	for (std::string line : Lines(szText))
	{
		EXPECT_FALSE(line.empty() || line.back() != '\r') << "every line ends with CR LF";
		if (!line.empty())
			line.pop_back();
		v.push_back(line);
	}
	return v;
}

// Every line of a project file that is not empty ends with a blank, except
// the console project's configuration line, which ends with a tab.
TEST(StudioProjects, EndEveryLineWithABlank)
{
	structProject p = Project({"EngineA", "EngineB"});
	struct
	{
		std::string text;
		const char *cfgEnd;
		std::size_t nSources;
	} projects[] = {{WriteConsoleProject(p, "tutorial"), "\t", 1 + 17 + 2 + 2},
					{WriteConsoleProject(p, "clientapplication_nt"), "\t", 1 + 17 + 2 + 2},
					{WriteMexLibraryProject(p, "mexgateway"), " ", 19 + 2 + 1}};
	for (auto &project : projects)
	{
		std::vector<std::string> lines = HostLines(project.text);
		std::size_t nSources = 0;
		for (const std::string &line : lines)
		{
			if (line.rfind("CFG=", 0) == 0)
			{
				EXPECT_EQ(line.substr(line.size() - 1), project.cfgEnd) << line;
			}
			else if (!line.empty())
			{
				EXPECT_EQ(line.back(), ' ') << line;
			}
			nSources += line.rfind("SOURCE=", 0) == 0;
		}
		EXPECT_EQ(nSources, project.nSources);
		EXPECT_EQ(lines.back(), "");
		EXPECT_EQ(lines[lines.size() - 3], "# End Target ");
	}
}

TEST(StudioWorkspace, HoldsTenProjectBlocks)
{
	std::vector<std::string> lines = HostLines(WriteStudioWorkspace(Project({"EngineA"})));
	ASSERT_EQ(lines.size(), 4u + 10u * 12u);
	EXPECT_EQ(lines[0], "Microsoft Developer Studio Workspace File, Format Version 6.00");
	for (std::size_t b = 0; b < 10; ++b)
	{
		EXPECT_EQ(lines[4 + 12 * b], std::string(79, '#'));
		EXPECT_EQ(lines[6 + 12 * b].rfind("Project: \"labrig_", 0), 0u) << lines[6 + 12 * b];
	}
	EXPECT_EQ(lines[6 + 12 * 7], "Project: \"labrig_serverapplication_nt\"=..\\server\\labrig\\serverapplications\\"
								 "serverapplication\\visualstudiowinnt\\labrig_serverapplication_nt.dsp - Package "
								 "Owner=<4>");
	EXPECT_EQ(lines[6 + 12 * 9], "Project: \"labrig_mexgateway\"=..\\host\\labrig\\simulations\\mexgateway\\"
								 "x86-win32\\labrig_mexgateway.dsp - Package Owner=<4>");
}

// The makefile builds the one source of its application in two
// configurations and calls the post-build helper of each.
TEST(NmakeFile, NamesItsSourceAndPostBuildHelpers)
{
	std::string mak = WriteNmakeFile(Project({"EngineA"}), "serverapplication_nt");
	std::vector<std::string> lines = HostLines(mak);
	auto Count = [&](const std::string &s) {
		std::size_t n = 0;
		for (const std::string &line : lines)
			n += line == s;
		return n;
	};
	EXPECT_EQ(Count("SOURCE=.\\labrig_serverapplication_nt.cpp"), 1u);
	EXPECT_EQ(Count("   call ..\\..\\bin\\release\\bin\\template.bat"), 1u);
	EXPECT_EQ(Count("   call ..\\..\\bin\\debug\\bin\\template.bat"), 1u);
	EXPECT_EQ(Count("!ENDIF "), 8u);
	EXPECT_EQ(lines[0], "# Microsoft Developer Studio Generated NMAKE File, Based on labrig_serverapplication_nt.dsp");
}

// The server name as typed appears only in the MATLAB names of
// startsimulation.m; every file, program and MEX name is lower case.
TEST(Scripts, UseTheTypedNameOnlyForMatlabFunctions)
{
	structProject p = Project({"EngineA"});
	for (const char *szScript : {"startserver.bat", "startclient.bat", "makesimulation.m"})
	{
		std::string s = WriteLaunchScript(p, szScript);
		EXPECT_EQ(s.find("LabRig"), std::string::npos) << szScript;
		EXPECT_NE(s.find("labrig_"), std::string::npos) << szScript;
	}
	std::string sim = WriteLaunchScript(p, "startsimulation.m");
	for (const std::string &szName : std::vector<std::string>{"function classLabRig_Simulate()\r\n\r\n%{\r\n",
							   "function pntr_classLabRig = classLabRig_Construct(wInstance)\r\n%{\r\n",
							   "function classLabRig_Destruct(wInstance)\r\n",
							   "\ttheServer\t  = classLabRig_Construct(1);\r\n",
							   "\r\n\r\n" + std::string("%") + std::string(78, '=') + "\r\n"})
		EXPECT_NE(sim.find(szName), std::string::npos) << szName;
	EXPECT_EQ(sim.substr(sim.size() - 6), "%}\r\n\r\n");

	std::string debug = WriteMexBuildScript(p, "makedebug.m"), release = WriteMexBuildScript(p, "makerelease.m");
	EXPECT_EQ(debug, "mex -I../../../../../../ -output labrig_mexgateway -g\t...\r\n"
					 "../../../../../../bin/debug/bin/labrig_mexgateway.lib\r\n\r\n");
	EXPECT_EQ(release, "mex -I../../../../../../ -output labrig_mexgateway -g\t...\r\n"
					   "../../../../../../bin/release/bin/labrig_mexgateway.lib\r\n\r\n");
}

} // namespace
