/*
 * projectfilewriters.cpp - Tornado projects and workspace, Developer Studio
 * workspace and projects, NMAKE makefiles, launch and MATLAB scripts.
 *
 * Tornado files end their lines with a line feed only and name their sources
 * by absolute path below the project root; every other file here ends its
 * lines with a carriage return and a line feed (built with "\n" and turned
 * by WithCrLf) and names its sources relative to its own directory.
 */
#include "projectwriters.h"

#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Lines;

/* ---------------------------------------------------------------- Tornado */

/* A list value: the first item alone, every further item after a tab, every
 * line but the last continued with " \"; szLastEnd closes the last line. */
Lines ListValue(const Lines &items, const char *szLastEnd = "")
{
	Lines v;
	for (std::size_t i = 0; i < items.size(); ++i)
	{
		std::string line = (i == 0 ? "" : "\t") + items[i];
		line += (i + 1 < items.size()) ? " \\" : szLastEnd;
		v.push_back(line);
	}
	return v;
}

/* One Tornado project or workspace file, built record by record. */
class TornadoFile
{
public:
	TornadoFile() : s("Document file - DO NOT EDIT\n\n") {}

	/* "<BEGIN> key", the value lines (one empty line for an empty value),
	 * "<END>", then nEmpty empty lines. */
	void Record(const std::string &szKey, const Lines &value, int nEmpty = 1)
	{
		s += "<BEGIN> " + szKey + "\n";
		if (value.empty())
			s += "\n";
		for (const std::string &line : value)
			s += line + "\n";
		s += "<END>\n";
		s.append(static_cast<std::size_t>(nEmpty), '\n');
	}
	void Record(const std::string &szKey, const std::string &szValue, int nEmpty = 1)
	{
		Record(szKey, szValue.empty() ? Lines() : Lines{szValue}, nEmpty);
	}
	std::string Text() const { return s; }

private:
	std::string s;
};

/* A source file of a Tornado project: its absolute path and object name. */
struct Source
{
	std::string szPath;
	std::string szObject;
};

std::string BaseName(const std::string &szPath)
{
	std::size_t n = szPath.rfind('/');
	return n == std::string::npos ? szPath : szPath.substr(n + 1);
}

Source MakeSource(const std::string &szPath)
{
	std::string szBase = BaseName(szPath);
	return Source{szPath, szBase.substr(0, szBase.rfind('.')) + ".o"};
}

Source CommonSource(const structProject &p, const char *szStem)
{
	return MakeSource(p.szRootPath + "/libraries/common/" + szStem + ".cpp");
}

Source ServerSource(const structProject &p, const std::string &szStem)
{
	return MakeSource(p.szRootPath + "/libraries/server/" + szStem + ".cpp");
}

std::vector<Source> Sources(const structProject &p, const Source &first, const char *const *stems)
{
	std::vector<Source> v{first};
	for (; *stems; ++stems)
	{
		const char *szStem = *stems;
		bool bCommon = szStem[0] == 'c' && szStem[1] == ':';
		v.push_back(bCommon ? CommonSource(p, szStem + 2) : ServerSource(p, szStem));
	}
	return v;
}

/* Library sources after the device source; "c:" marks libraries/common. */
const char *const kDeviceOrderP[] = {
	"c:classapilibrary", "c:classuserobject", "c:classvector", "classtavplatform", "classdevice",
	"classtavdevice", "classpcidevice", "classtavbstreamdelivery", "classtavcompression", "classtavdebug",
	"classtavencryption", "classtavplugnplay", "classtavpowermanagement", "c:classobject", "classregister",
	nullptr};
const char *const kDeviceOrderS[] = {
	"c:classapilibrary", "c:classuserobject", "c:classvector", "classtavplatform", "classtavcompression",
	"classtavbstreamdelivery", "classtavdebug", "classtavencryption", "classtavplugnplay",
	"classtavpowermanagement", "classdevice", "classtavdevice", "classpcidevice", "c:classobject",
	"classregister", nullptr};
const char *const kDeviceOrderT[] = {
	"c:classapilibrary", "c:classuserobject", "c:classobject", "c:classvector", "classdevice",
	"classtavdevice", "classpcidevice", "classtavbstreamdelivery", "classtavcompression", "classtavdebug",
	"classtavencryption", "classtavplatform", "classtavplugnplay", "classtavpowermanagement",
	"classregister", nullptr};

std::string DeviceSourcePath(const structProject &p, const std::string &szLdev)
{
	return p.szRootPath + "/_builds/server/" + p.szLname + "/devices/" + szLdev + "/class" + szLdev + ".cpp";
}

/* Application order: the application, then the library and the server class. */
std::vector<Source> ApplicationSources(const structProject &p, const std::string &szAppDir,
									   const std::string &szApp)
{
	std::vector<Source> v{MakeSource(p.szRootPath + "/" + szAppDir + "/" + szApp + ".cpp")};
	v.push_back(CommonSource(p, "classapilibrary"));
	v.push_back(CommonSource(p, "classuserobject"));
	v.push_back(CommonSource(p, "classvector"));
	v.push_back(ServerSource(p, "classtavplatform"));
	v.push_back(ServerSource(p, "classtcpipchannel_vx"));
	v.push_back(ServerSource(p, "class" + p.szLname));
	v.push_back(ServerSource(p, "classdevice"));
	v.push_back(ServerSource(p, "classtavdevice"));
	v.push_back(ServerSource(p, "classpcidevice"));
	v.push_back(CommonSource(p, "classobject"));
	v.push_back(ServerSource(p, "classregister"));
	return v;
}

Lines Paths(const std::vector<Source> &sources)
{
	Lines v;
	for (const Source &src : sources)
		v.push_back(src.szPath);
	return v;
}

Lines FlagsS1(const structProject &p, bool bRootBeforeVxWorks)
{
	Lines v{"-U__WINNT", "-UWIN32", "-U__WINNT__", "-UWINNT", "-U__MINGW32__", "-U_WIN32", "-U__WIN32",
			"-U__WIN32__", "-U__WIN32", "-mpentium", "-ansi", "-nostdinc", "-g", "-nostdlib", "-fno-builtin",
			"-fno-defer-pop", "-DRW_MULTI_THREAD", "-D_REENTRANT", "-I."};
	if (bRootBeforeVxWorks)
		v.insert(v.end(), {"-I../../../../../../../", "-I$(WIND_BASE)/target/h"});
	else
		v.insert(v.end(), {"-I$(WIND_BASE)/target/h", "-I../../../../../../../"});
	v.insert(v.end(), {"-DATTRclass" + p.szName + "SIMULATIONMODE", "-DATTRclassSimulationENABLESIMULATION",
					   "-DCPU=SIMNT"});
	return ListValue(v);
}

Lines FlagsS2(const structProject &p)
{
	return ListValue({"-mpentium", "-ansi", "-nostdinc", "-g", "-nostdlib", "-fno-builtin", "-fno-defer-pop",
					  "-P", "-x", "assembler-with-cpp", "-I.", "-I$(WIND_BASE)/target/h",
					  "-DATTRclass" + p.szName + "SIMULATIONMODE", "-DATTRclassSimulationENABLESIMULATION",
					  "-DCPU=SIMNT"});
}

const Lines kDependPath = ListValue(
	{"{$(WIND_BASE)/target/h/}", "{$(WIND_BASE)/target/src/}", "{$(WIND_BASE)/target/config/}"});

/* Records 1 to 20 of a SIMNTgnu project; szStem names its archive. */
void SimntHead(TornadoFile &f, const structProject &p, const std::string &szStem, bool bApplication)
{
	f.Record("BUILD_SIMNTgnu_MACRO_AR", "arsimpc");
	f.Record("BUILD_SIMNTgnu_MACRO_ARCHIVE", "$(PRJ_DIR)/SIMNTgnu/simntgnu_" + p.szLname + "_" + szStem + ".a");
	f.Record("BUILD_SIMNTgnu_MACRO_AS", "ccsimpc");
	f.Record("BUILD_SIMNTgnu_MACRO_CC", "ccsimpc");
	f.Record("BUILD_SIMNTgnu_MACRO_CFLAGS", FlagsS1(p, bApplication));
	f.Record("BUILD_SIMNTgnu_MACRO_CFLAGS_AS", FlagsS2(p));
	f.Record("BUILD_SIMNTgnu_MACRO_CPP", "ccsimpc -E -P -xc");
	f.Record("BUILD_SIMNTgnu_MACRO_LD", "ldsimpc");
	f.Record("BUILD_SIMNTgnu_MACRO_LDFLAGS", "--subsystem=windows");
	f.Record("BUILD_SIMNTgnu_MACRO_LD_PARTIAL_FLAGS", "-r");
	f.Record("BUILD_SIMNTgnu_MACRO_NM", "nmsimpc -g");
	f.Record("BUILD_SIMNTgnu_MACRO_OPTION_DEFINE_MACRO", "-D");
	f.Record("BUILD_SIMNTgnu_MACRO_OPTION_INCLUDE_DIR", "-I");
	f.Record("BUILD_SIMNTgnu_MACRO_SIZE", "sizesimpc");
	f.Record("BUILD_SIMNTgnu_RO_DEPEND_PATH", kDependPath);
	f.Record("BUILD_SIMNTgnu_TC", "::tc_SIMNTgnu");
	f.Record("BUILD__CURRENT", "SIMNTgnu");
	f.Record("BUILD__LIST", "SIMNTgnu");
	f.Record("CORE_INFO_TYPE", "::prj_vxApp");
	f.Record("CORE_INFO_VERSION", "2.0");
}

void ObjectAndToolRecords(TornadoFile &f, const std::vector<Source> &sources)
{
	for (const Source &src : sources)
	{
		f.Record("FILE_" + src.szPath + "_objects", src.szObject);
		f.Record("FILE_" + src.szPath + "_tool", "C/C++ compiler");
	}
}

void Tail(TornadoFile &f, const std::vector<Source> &projectOrder)
{
	f.Record("PROJECT_FILES", Paths(projectOrder), 2);
	f.Record("userComments", "<Enter description here>");
}

/* The PPC604gnu records 1 to 27; the application projects differ in some
 * values and in the empty lines after a few records. */
void PpcHead(TornadoFile &f, const structProject &p, const std::string &szStem, bool bApplication)
{
	const std::string szOut = "ppc604gnu_" + p.szLname + "_" + szStem + ".out";
	const int nApp = bApplication ? 1 : 2; /* records the device project follows with two empty lines */
	f.Record("BUILD_PPC604gnu_BUILDRULE", szOut);
	f.Record("BUILD_PPC604gnu_MACRO_AR", "arppc");
	f.Record("BUILD_PPC604gnu_MACRO_ARCHIVE", "$(PRJ_DIR)/PPC604gnu/ppc604gnu_" + p.szLname + "_" + szStem + ".a");
	f.Record("BUILD_PPC604gnu_MACRO_AS", "ccppc");
	f.Record("BUILD_PPC604gnu_MACRO_CC", "ccppc");
	if (bApplication)
	{
		f.Record("BUILD_PPC604gnu_MACRO_CFLAGS",
				 ListValue({"-ansi", "-mstrict-align", "-nostdinc", "-g", "-fno-builtin", "-mlongcall",
							"-D_VXWORKSPLATFORM_", "-fvolatile", "-fno-for-scope", "-DRW_MULTI_THREAD",
							"-D_REENTRANT", "-I.", "-I$(WIND_BASE)/target/h", "-I../../../../../../../",
							"-DCPU=PPC604"},
						   " "));
		f.Record("BUILD_PPC604gnu_MACRO_CFLAGS_AS",
				 ListValue({"-g", "-mstrict-align", "-nostdinc", "-fvolatile", "-fno-builtin", "-fno-for-scope",
							"-P", "-x", "assembler-with-cpp", "-I.", "-I$(WIND_BASE)/target/h", "-DCPU=PPC604"}),
				 1);
	}
	else
	{
		f.Record("BUILD_PPC604gnu_MACRO_CFLAGS",
				 ListValue({"-g", "-mstrict-align", "-ansi", "-nostdinc", "-DRW_MULTI_THREAD", "-mlongcall",
							"-D_VXWORKSPLATFORM_", "-D_REENTRANT", "-fvolatile", "-fno-builtin", "-I.",
							"-I$(WIND_BASE)/target/h", "-I../../../../../../../", "-DCPU=PPC604"},
						   " "));
		f.Record("BUILD_PPC604gnu_MACRO_CFLAGS_AS",
				 ListValue({"-g", "-mstrict-align", "-ansi", "-nostdinc", "-fvolatile", "-fno-builtin",
							"-fno-for-scope", "-P", "-x", "assembler-with-cpp", "-I.", "-I$(WIND_BASE)/target/h",
							"-DCPU=PPC604"},
						   " "),
				 0);
	}
	f.Record("BUILD_PPC604gnu_MACRO_CPP", "ccppc -E -P -xc");
	f.Record("BUILD_PPC604gnu_MACRO_LD", "ldppc", nApp);
	f.Record("BUILD_PPC604gnu_MACRO_LDDEPS", "", nApp);
	f.Record("BUILD_PPC604gnu_MACRO_LDFLAGS", "-X -N");
	f.Record("BUILD_PPC604gnu_MACRO_LD_PARTIAL_FLAGS", "-X -r");
	f.Record("BUILD_PPC604gnu_MACRO_NM", bApplication ? "nmppc" : "nmppc -g");
	f.Record("BUILD_PPC604gnu_MACRO_OPTION_DEFINE_MACRO", "-D");
	f.Record("BUILD_PPC604gnu_MACRO_OPTION_INCLUDE_DIR", "-I", nApp);
	f.Record("BUILD_PPC604gnu_MACRO_POST_BUILD_RULE", "");
	f.Record("BUILD_PPC604gnu_MACRO_PRJ_LIBS", "");
	f.Record("BUILD_PPC604gnu_MACRO_SIZE", "sizeppc");
	f.Record("BUILD_PPC604gnu_RO_DEPEND_PATH", kDependPath);
	f.Record("BUILD_PPC604gnu_TC", "::tc_PPC604gnu", 2);
	f.Record("BUILD_RULE_archive", "");
	f.Record("BUILD_RULE_objects", "", bApplication ? 2 : 1);
	f.Record("BUILD_RULE_" + szOut, "", nApp);
	f.Record("BUILD__CURRENT", "PPC604gnu");
	f.Record("BUILD__LIST", "PPC604gnu");
	f.Record("CORE_INFO_TYPE", "::prj_vxApp");
	f.Record("CORE_INFO_VERSION", "2.0");
}

/* ------------------------------------------------ Developer Studio, NMAKE */

/* Appends lines to a host text file; every line given is followed by "\n". */
class HostText
{
public:
	HostText &operator<<(const std::string &szLine)
	{
		s += szLine;
		s += '\n';
		return *this;
	}
	void Empty(int n = 1) { s.append(static_cast<std::size_t>(n), '\n'); }
	std::string Text() const { return WithCrLf(s); }

private:
	std::string s;
};

const char *const kLibraryPrefix = "..\\..\\..\\..\\..\\..\\libraries\\";

std::string DeviceSourceEntry(const structProject &p, const std::string &szDev)
{
	std::string szLdev = LowerCase(szDev);
	return "..\\..\\..\\..\\..\\server\\" + p.szLname + "\\devices\\" + szLdev + "\\class" + szLdev + ".cpp";
}

/* The help block of a project file; szType is the target type's name. */
void HelpBlock(HostText &t, const std::string &szProject, const std::string &szType)
{
	t << "!MESSAGE This is not a valid makefile. To build this project using NMAKE, ";
	t << "!MESSAGE use the Export Makefile command and run ";
	t << "!MESSAGE ";
	t << "!MESSAGE NMAKE /f \"" + szProject + ".mak\". ";
	t << "!MESSAGE ";
	t << "!MESSAGE You can specify a configuration when running NMAKE ";
	t << "!MESSAGE by defining the macro CFG on the command line. For example: ";
	t << "!MESSAGE ";
	t << "!MESSAGE NMAKE /f \"" + szProject + ".mak\" CFG=\"" + szProject + " - Win32 Debug\" ";
	t << "!MESSAGE ";
	t << "!MESSAGE Possible choices for configuration are: ";
	t << "!MESSAGE ";
	t << "!MESSAGE \"" + szProject + " - Win32 Release\" (based on \"" + szType + "\") ";
	t << "!MESSAGE \"" + szProject + " - Win32 Debug\" (based on \"" + szType + "\") ";
	t << "!MESSAGE ";
	t.Empty();
}

/* One configuration of a project file; every line ends with a blank. */
struct StudioConfiguration
{
	const char *szName;     /* "Release" or "Debug" */
	const char *szDir;      /* "release" or "debug" */
	bool bDebug;
};

const char *const kLinkLibraries =
	"kernel32.lib user32.lib gdi32.lib winspool.lib comdlg32.lib advapi32.lib shell32.lib ole32.lib "
	"oleaut32.lib uuid.lib odbc32.lib odbccp32.lib";

void ConfigurationDirectories(HostText &t, const StudioConfiguration &c, const char *szBaseMfc)
{
	const std::string szDir = c.szDir;
	t << std::string("# PROP BASE Use_MFC ") + szBaseMfc + " ";
	t << std::string("# PROP BASE Use_Debug_Libraries ") + (c.bDebug ? "1" : "0") + " ";
	t << std::string("# PROP BASE Output_Dir \"") + c.szName + "\" ";
	t << std::string("# PROP BASE Intermediate_Dir \"") + c.szName + "\" ";
	t << "# PROP BASE Target_Dir \"\" ";
	t << "# PROP Use_MFC 2 ";
	t << std::string("# PROP Use_Debug_Libraries ") + (c.bDebug ? "1" : "0") + " ";
	t << "# PROP Output_Dir \"../../../../../../bin/" + szDir + "/bin\" ";
	t << "# PROP Intermediate_Dir \"../../../../../../objectfiles/" + szDir + "\" ";
}

void ConsoleConfiguration(HostText &t, const StudioConfiguration &c)
{
	ConfigurationDirectories(t, c, "0");
	t << "# PROP Ignore_Export_Lib 0 ";
	t << "# PROP Target_Dir \"\" ";
	if (c.bDebug)
	{
		t << "# ADD BASE CPP /nologo /W3 /Gm /GX /ZI /Od /D \"WIN32\" /D \"_DEBUG\" /D \"_CONSOLE\" /D \"_MBCS\" "
			 "/YX /FD /GZ /c ";
		t << "# ADD CPP /nologo /MDd /W3 /Gm /GX /ZI /Od /I \"../../../../../../\" /D \"WIN32\" /D \"_DEBUG\" "
			 "/D \"_CONSOLE\" /D \"_MBCS\" /D \"_AFXDLL\" /D \"_HOSTBUILD\" /FR /FD /GZ /c ";
		t << "# SUBTRACT CPP /YX ";
		t << "# ADD BASE RSC /l 0x409 /d \"_DEBUG\" ";
		t << "# ADD RSC /l 0x409 /d \"_DEBUG\" /d \"_AFXDLL\" ";
	}
	else
	{
		t << "# ADD BASE CPP /nologo /W3 /GX /O2 /D \"WIN32\" /D \"NDEBUG\" /D \"_CONSOLE\" /D \"_MBCS\" /YX /FD "
			 "/c ";
		t << "# ADD CPP /nologo /MD /W3 /GX /O2 /I \"../../../../../../\" /D \"WIN32\" /D \"NDEBUG\" "
			 "/D \"_CONSOLE\" /D \"_MBCS\" /D \"_AFXDLL\" /D \"_HOSTBUILD\" /FD /c ";
		t << "# SUBTRACT CPP /Fr /YX ";
		t << "# ADD BASE RSC /l 0x409 /d \"NDEBUG\" ";
		t << "# ADD RSC /l 0x409 /d \"NDEBUG\" /d \"_AFXDLL\" ";
	}
	t << "BSC32=bscmake.exe ";
	t << "# ADD BASE BSC32 /nologo ";
	t << "# ADD BSC32 /nologo ";
	t << "LINK32=link.exe ";
	const std::string szLink = c.bDebug ? "/nologo /subsystem:console /debug /machine:I386 /pdbtype:sept "
										: "/nologo /subsystem:console /machine:I386 ";
	t << std::string("# ADD BASE LINK32 ") + kLinkLibraries + " " + kLinkLibraries + " " + szLink;
	t << "# ADD LINK32 " + szLink;
}

void LibraryConfiguration(HostText &t, const StudioConfiguration &c)
{
	ConfigurationDirectories(t, c, "2");
	t << "# PROP Target_Dir \"\" ";
	if (c.bDebug)
	{
		t << "# ADD BASE CPP /nologo /MDd /W3 /Gm /GX /ZI /Od /D \"WIN32\" /D \"_DEBUG\" /D \"_WINDOWS\" "
			 "/D \"_AFXDLL\" /Yu\"stdafx.h\" /FD /GZ /c ";
		t << "# ADD CPP /nologo /MDd /W2 /Gm /GX /ZI /Od /I \"../../../../../../\" "
			 "/I \"c:/matlabr12/extern/include\"  /I \"c:/matlab_sv12/extern/include\" /D \"WIN32\" "
			 "/D \"_DEBUG\" /D \"_HOSTBUILD\" /D \"_WINDOWS\" /D \"_AFXDLL\" /D \"_MBCS\" /YX /FD /GZ /c ";
		t << "# ADD BASE RSC /l 0x409 /d \"_DEBUG\" /d \"_AFXDLL\" ";
		t << "# ADD RSC /l 0x409 /d \"_DEBUG\" /d \"_AFXDLL\" ";
	}
	else
	{
		t << "# ADD BASE CPP /nologo /MD /W3 /GX /O2 /D \"WIN32\" /D \"NDEBUG\" /D \"_WINDOWS\" /D \"_AFXDLL\" "
			 "/Yu\"stdafx.h\" /FD /c ";
		t << "# ADD CPP /nologo /MD /W3 /GX /O2 /I \"../../../../../../\" /I \"c:/matlabr12/extern/include\" "
			 "/I \"c:/matlab_sv12/extern/include\" /D \"WIN32\" /D \"NDEBUG\" /D \"_WINDOWS\" /D \"_AFXDLL\" "
			 "/D \"_MBCS\" /D \"_HOSTBUILD\" /YX /FD /c ";
		t << "# ADD BASE RSC /l 0x409 /d \"NDEBUG\" /d \"_AFXDLL\" ";
		t << "# ADD RSC /l 0x409 /d \"NDEBUG\" /d \"_AFXDLL\" ";
	}
	t << "BSC32=bscmake.exe ";
	t << "# ADD BASE BSC32 /nologo ";
	t << "# ADD BSC32 /nologo ";
	t << "LIB32=link.exe -lib ";
	t << "# ADD BASE LIB32 /nologo ";
	t << "# ADD LIB32 /nologo ";
}

const StudioConfiguration kRelease{"Release", "release", false};
const StudioConfiguration kDebug{"Debug", "debug", true};

/* Lines 1 to 9 of a project file, up to and with the "!ENDIF" block. */
void ProjectHead(HostText &t, const std::string &szProject, bool bLibrary)
{
	const std::string szType = bLibrary ? "Win32 (x86) Static Library" : "Win32 (x86) Console Application";
	t << "# Microsoft Developer Studio Project File - Name=\"" + szProject + "\" - Package Owner=<4> ";
	t << "# Microsoft Developer Studio Generated Build File, Format Version 6.00 ";
	t << "# ** DO NOT EDIT ** ";
	t.Empty();
	t << "# TARGTYPE \"" + szType + "\" " + (bLibrary ? "0x0104 " : "0x0103 ");
	t.Empty();
	t << "CFG=" + szProject + " - Win32 Debug" + (bLibrary ? " " : "\t");
	HelpBlock(t, szProject, szType);
	t << "# Begin Project ";
	t << "# PROP AllowPerConfigDependencies 0 ";
	t << (bLibrary ? "# PROP Scc_ProjName \"\" " : "# PROP Scc_ProjName  ");
	t << (bLibrary ? "# PROP Scc_LocalPath \"\" " : "# PROP Scc_LocalPath  ");
	t << "CPP=cl.exe ";
	t << "RSC=rc.exe ";
	t.Empty();
	t << "!IF  \"$(CFG)\" == \"" + szProject + " - Win32 Release\" ";
	t.Empty();
	bLibrary ? LibraryConfiguration(t, kRelease) : ConsoleConfiguration(t, kRelease);
	t.Empty();
	t << "!ELSEIF  \"$(CFG)\" == \"" + szProject + " - Win32 Debug\" ";
	t.Empty();
	bLibrary ? LibraryConfiguration(t, kDebug) : ConsoleConfiguration(t, kDebug);
	t.Empty();
	t << "!ENDIF ";
	t.Empty();
	t << "# Begin Target ";
	t.Empty();
	t << "# Name \"" + szProject + " - Win32 Release\" ";
	t << "# Name \"" + szProject + " - Win32 Debug\" ";
}

/* ---------------------------------------------------------------- NMAKE */

void NmakeConfiguration(HostText &t, const std::string &szProject, const StudioConfiguration &c)
{
	const std::string szDir = c.szDir;
	const std::string szOut = ".\\../../../../../../bin/" + szDir + "/bin";
	const std::string szExe = "\"$(OUTDIR)\\" + szProject + ".exe\"";
	const std::string szBsc = "\"$(OUTDIR)\\" + szProject + ".bsc\"";
	const std::string szObj = "\"$(INTDIR)\\" + szProject + ".obj\"";
	const std::string szSbr = "\"$(INTDIR)\\" + szProject + ".sbr\"";

	t << "OUTDIR=" + szOut;
	t << "INTDIR=.\\../../../../../../objectfiles/" + szDir;
	t << "# Begin Custom Macros";
	t << "OutDir=" + szOut;
	t << "# End Custom Macros";
	t.Empty();
	t << "ALL : " + szExe + (c.bDebug ? " " + szBsc : "");
	t.Empty(2);
	t << "CLEAN :";
	if (c.bDebug)
	{
		for (const std::string &s :
			 {szObj, szSbr, std::string("\"$(INTDIR)\\vc60.idb\""), std::string("\"$(INTDIR)\\vc60.pdb\""), szBsc,
			  szExe, "\"$(OUTDIR)\\" + szProject + ".ilk\"", "\"$(OUTDIR)\\" + szProject + ".pdb\""})
			t << "\t-@erase " + s;
	}
	else
	{
		t << "\t-@erase " + szObj;
		t << "\t-@erase \"$(INTDIR)\\vc60.idb\"";
		t << "\t-@erase " + szExe;
	}
	t.Empty();
	t << "\"$(OUTDIR)\" :";
	t << "    if not exist \"$(OUTDIR)/$(NULL)\" mkdir \"$(OUTDIR)\"";
	t.Empty();
	t << "\"$(INTDIR)\" :";
	t << "    if not exist \"$(INTDIR)/$(NULL)\" mkdir \"$(INTDIR)\"";
	t.Empty();
	if (c.bDebug)
		t << "CPP_PROJ=/nologo /MDd /W3 /Gm /GX /ZI /Od /I \"../../../../../../\" /D \"WIN32\" /D \"_DEBUG\" "
			 "/D \"_CONSOLE\" /D \"_MBCS\" /D \"_AFXDLL\" /FR\"$(INTDIR)\\\\\" /Fo\"$(INTDIR)\\\\\" "
			 "/Fd\"$(INTDIR)\\\\\" /FD /GZ /c ";
	else
		t << "CPP_PROJ=/nologo /MD /W3 /GX /O2 /I \"../../../../../../\" /D \"WIN32\" /D \"NDEBUG\" "
			 "/D \"_CONSOLE\" /D \"_MBCS\" /D \"_AFXDLL\" /Fo\"$(INTDIR)\\\\\" /Fd\"$(INTDIR)\\\\\" /FD /c ";
	t << "BSC32=bscmake.exe";
	t << "BSC32_FLAGS=/nologo /o\"$(OUTDIR)\\" + szProject + ".bsc\" ";
	t << "BSC32_SBRS= \\";
	if (c.bDebug)
	{
		t << "\t" + szSbr;
		t.Empty();
		t << szBsc + " : \"$(OUTDIR)\" $(BSC32_SBRS)";
		t << "    $(BSC32) @<<";
		t << "  $(BSC32_FLAGS) $(BSC32_SBRS)";
		t << "<<";
		t.Empty();
	}
	else
		t << "\t";
	t << "LINK32=link.exe";
	if (c.bDebug)
		t << "LINK32_FLAGS=/nologo /subsystem:console /incremental:yes /pdb:\"$(OUTDIR)\\" + szProject +
				 ".pdb\" /debug /machine:I386 /out:" + szExe + " /pdbtype:sept ";
	else
		t << "LINK32_FLAGS=/nologo /subsystem:console /incremental:no /pdb:\"$(OUTDIR)\\" + szProject +
				 ".pdb\" /machine:I386 /out:" + szExe + " ";
	t << "LINK32_OBJS= \\";
	t << "\t" + szObj;
	t.Empty();
	t << szExe + " : \"$(OUTDIR)\" $(DEF_FILE) $(LINK32_OBJS)";
	t << "    $(LINK32) @<<";
	t << "  $(LINK32_FLAGS) $(LINK32_OBJS)";
	t << "<<";
	t.Empty();
	t << "SOURCE=\"$(InputPath)\"";
	t << "DS_POSTBUILD_DEP=$(INTDIR)\\postbld.dep";
	t.Empty();
	t << "ALL : $(DS_POSTBUILD_DEP)";
	t.Empty();
	t << "# Begin Custom Macros";
	t << "OutDir=" + szOut;
	t << "# End Custom Macros";
	t.Empty();
	t << "$(DS_POSTBUILD_DEP) : " + szExe + (c.bDebug ? " " + szBsc : "");
	t << "   call ..\\..\\bin\\" + szDir + "\\bin\\template.bat";
	t << "\techo Helper for Post-build step > \"$(DS_POSTBUILD_DEP)\"";
	t.Empty();
}

/* ---------------------------------------------------------------- scripts */

const std::string kBatchSeparator = "REM  " + std::string(74, '=');
const std::string kMatlabSeparator = "%" + std::string(78, '=');

/* "REM", two blanks, the number in a field of ten, the title. */
std::string BatchHeading(const std::string &szNumber, const std::string &szTitle)
{
	return "REM  " + szNumber + std::string(10 - szNumber.size(), ' ') + szTitle;
}

std::string BatchContent(const std::string &szContent) { return "REM" + std::string(12, ' ') + szContent; }

void BatchSeparators(HostText &t)
{
	for (int i = 0; i < 4; ++i)
		t << kBatchSeparator;
}

/* The banner and program outline of a launch batch file. */
void BatchBanner(HostText &t, const structProject &p, bool bServer)
{
	t << "echo off";
	t << BatchHeading("i.", "Notices.");
	t << "REM";
	t << BatchContent("Generated by taskloom, the server project generator.");
	t << BatchContent("A new run of taskloom writes this file afresh.");
	t << "REM";
	struct Section
	{
		const char *szNumber, *szTitle, *szContent;
	};
	const Section sections[] = {{"ii.", "Serial Number.", "S/N-20010101000000"},
								{"iii.", "Revision History.", "REV-20010101000000"},
								{"iv.", "Abstract.", nullptr},
								{"v.", "Pragmas.", "n/a."},
								{"vi.", "Included Files.", "n/a."},
								{"vii.", "Local Data Definitions and Prototypes.", ""},
								{"viii.", "Exported Items.", "n/a."},
								{"ix.", "Imported Items.", "n/a."}};
	for (const Section &s : sections)
	{
		t << BatchHeading(s.szNumber, s.szTitle);
		t << "REM";
		if (s.szContent == nullptr)
			t << "REM";
		else if (*s.szContent == '\0')
			t << "REM\t\tn/a.";
		else
			t << BatchContent(s.szContent);
		if (s.szContent != nullptr)
			t << "REM";
	}
	const char *szApp = bServer ? "_serverapplication_nt(" : "_clientapplication_nt(";
	t << "REM  void\t\t" + p.szLname + szApp;
	t << "REM\tchar\t\t*szIPAddress, ";
	t << "REM\tapiWORD\twPort, ";
	t << (bServer ? "REM\tchar\t\t*szChannelMode" : "REM\tchar\t\t*szServerEndianess");
	t << "REM  )";
	t << "REM  {";
	t << "REM";
	BatchSeparators(t);
	t << "REM";
	t.Empty();
}

void BatchClose(HostText &t)
{
	t << "REM";
	BatchSeparators(t);
	t << "REM";
	t << "REM  }";
	t.Empty();
}

std::string StartServerBatch(const structProject &p)
{
	HostText t;
	BatchBanner(t, p, true);
	t << "REM\tStart your application server with this script. You must start the server";
	t << "REM\trunning before you start the client. The ";
	t.Empty();
	t << "\t" + p.szLname + "_serverapplication_nt 127.0.0.1  4000";
	t.Empty();
	BatchClose(t);
	return t.Text();
}

std::string StartClientBatch(const structProject &p)
{
	HostText t;
	BatchBanner(t, p, false);
	t << "REM\tStart your application client with this script. You must start the client";
	t << "REM\tafter you start the server. The szServerEndianess parameters are";
	t << "REM\tecServerLittleEndian or ecServerBigEndian.";
	t.Empty();
	t << "\t" + p.szLname + "_clientapplication_nt 127.0.0.1  4000  ecServerLittleEndian";
	t.Empty();
	BatchClose(t);
	return t.Text();
}

std::string MakeSimulationScript(const structProject &p)
{
	HostText t;
	t << "mex -I../../../../../../ -output " + p.szLname + "_mexgateway\t...";
	t << p.szLname + "_mexgateway.lib";
	t.Empty();
	return t.Text();
}

void MatlabSeparators(HostText &t)
{
	for (int i = 0; i < 4; ++i)
		t << kMatlabSeparator;
}

void MatlabOpen(HostText &t)
{
	t << "%{";
	t << "%";
	MatlabSeparators(t);
	t << "%";
}

void MatlabClose(HostText &t)
{
	t << "%";
	MatlabSeparators(t);
	t << "%";
	t << "%}";
	t.Empty();
}

void SimulationBanner(HostText &t)
{
	t << "% i.\t\tNotices.";
	t << "%";
	t << "%         Generated by taskloom: the MATLAB side of the server simulation.";
	t << "%         Run the _Simulate function below once makesimulation has linked";
	t << "%         the MEX plug-in and while the server application runs.";
	t << "%         A new run of taskloom writes this file afresh.";
	t << "%";
	t << "%";
	for (const char *szLine :
		 {"% ii.     Serial Number.", "%", "%         S/N-20010101000000", "%", "% iii.    Revision History.", "%",
		  "%         REV-20010101000000", "%", "% iv.     Abstract.", "%", "% v.      Pragmas.", "%",
		  "% vi.     Included Files.", "%", "% vii.    Local Data Definitions and Prototypes.", "%", "%", "%"})
		t << szLine;
}

void SimulateFunction(HostText &t, const structProject &p)
{
	t << "function class" + p.szName + "_Simulate()";
	t.Empty();
	MatlabOpen(t);
	t << "%";
	t << "%\tInstantiate Vectors.";
	t.Empty(2);
	t << "\tdwVectorSize\t=   1024;";
	t << "\tfc\t\t\t=   1000.0;";
	t << "\tt\t\t\t=   [0:dwVectorSize-1];";
	t.Empty(2);
	t << "%\tInstantiate the server object.";
	t.Empty();
	t << "\ttheServer\t  = class" + p.szName + "_Construct(1);";
	t.Empty(2);
	t << "%\tInstantiate the display object.";
	t.Empty(2);
	t << "\ttheDisplay  = classDisplay_Construct(t,0,dwVectorSize,t,-120,0,'normal',dwVectorSize);";
	t.Empty(2);
	t << "%\tSetup server function control object.";
	t.Empty();
	t << "%";
	t << "\ttheFunctionControl.dwAlgorithmVectorLength\t=\tdwVectorSize;";
	t << "\ttheFunctionControl.bServerBigEndian\t\t=   'FALSE';";
	t << "\ttheFunctionControl.szIPAddress\t\t\t=\t'127.0.0.1';";
	t << "\ttheFunctionControl.wPort\t\t\t\t\t=\t4000;";
	t.Empty(2);
	t << "%\tStart the Server.";
	t.Empty();
	t << "\tsweep = 0;";
	t << "\twhile 1";
	t.Empty();
	t << "%\t\tBe sure to use the appropriate data type conversion here. Appropriate";
	t << "%\t\tinteger type conversions are uint8, uint16, uint32, int8, int16, int32,";
	t << "%\t\tsingle (precision float), double (precision float)";
	t.Empty();
	t << "\t\tptrVti      =   exp(-j*2*pi*(fc+sweep)*(t/dwVectorSize)) + randn(1,dwVectorSize)*4;";
	t << "%\t\tptrVti      =   sin(2*pi*(fc+sweep)*(t/dwVectorSize)) + randn(1,dwVectorSize)*.125;";
	t << "\t\tptrVi       =   double(ptrVti);";
	t.Empty();
	t << "\t\tptrVo = class" + p.szName + "_ProcessData(ptrVi, theFunctionControl);";
	t.Empty();
	t << "\t\tclassDisplay_Show(t, ptrVo, theDisplay);";
	t << "\t\tsweep = sweep + 1;";
	t.Empty();
	t << "\t\tpause(.02);";
	t.Empty();
	t << "\tend";
	t.Empty();
	MatlabClose(t);
}

std::string StartSimulationScript(const structProject &p)
{
	const std::string &n = p.szName;
	HostText t;
	SimulationBanner(t);
	SimulateFunction(t, p);

	t << "function pntr_class" + n + " = class" + n + "_Construct(wInstance)";
	MatlabOpen(t);
	t << "%\tInitialization.";
	t.Empty();
	t << "\tpntr_class" + n + ".wInstance = wInstance;";
	t.Empty();
	MatlabClose(t);

	t << "function class" + n + "_Destruct(wInstance)";
	MatlabOpen(t);
	t << "%\tInitialization.";
	t.Empty();
	t << "\tclear session ";
	MatlabClose(t);

	t << "function theVo0 = class" + n + "_ProcessData(theVi0, theFunctionControl)";
	MatlabOpen(t);
	t << "%\tInitialization.";
	t << "%";
	t << "\ttheVi0 = fft(theVi0, theFunctionControl.dwAlgorithmVectorLength);";
	t << "\ttheVi0 = abs(theVi0)./max(abs(theVi0));";
	t << "\ttheVi0 = 20*log10(theVi0);";
	t << "\ttheVo0 = " + p.szLname + "_mexgateway(theVi0, theFunctionControl);";
	t.Empty();
	MatlabSeparators(t); /* this frame closes without its first "%" */
	t << "%";
	t << "%}";
	t.Empty();

	t << "function pntr_classDisplay = classDisplay_Construct(x,xmin,xmax,y,ymin,ymax,mode,dwVectorSize)";
	MatlabOpen(t);
	for (const char *szLine :
		 {"\tfigure(1); ", "\tclf;", "\th = plot(x,y);", "\tgrid;", "\t", "\twhitebg('black');", "\t",
		  "\tpntr_classDisplay.h = h;", "\t", "\tly = ylabel('Value'); ", "\tset(gca,'ylim',[ymin ymax]);",
		  "\tset(gca,'xlim',[0 dwVectorSize-1]);", "%\tset(gca,'ytick',[0 64 128 192 256]);",
		  "%\tset(gca,'yticklabel',{'0','64', '128','192','256'});", "\tset(ly,'fontsize',10);",
		  "\tset(h,'EraseMode',mode);"})
		t << szLine;
	MatlabClose(t);

	t << "function rtrnParameter = classDisplay_Show(x, y, theDisplay)";
	MatlabOpen(t);
	t << "%\tInitialization.";
	t << "%";
	t << "\trtrnParameter = 0;";
	t << "\tset(theDisplay.h,'XData',x,'YData',y);";
	t << "\tdrawnow;";
	MatlabClose(t);
	return t.Text();
}

const char *const kTests[] = {"acceptancetest", "developmenttest", "productiontest", "regressiontest", "tutorial"};
const char *const kUtilities[] = {"uploadtavdevicepayload", "downloadtavdevicepayload"};

} // namespace

/* ---------------------------------------------------------------- Tornado */

std::string WriteDeviceProjectSIMNTgnu(const structProject &project, const std::string &szLdev)
{
	TornadoFile f;
	SimntHead(f, project, szLdev, false);
	Source device = MakeSource(DeviceSourcePath(project, szLdev));
	ObjectAndToolRecords(f, Sources(project, device, kDeviceOrderS));
	Tail(f, Sources(project, device, kDeviceOrderP));
	return f.Text();
}

std::string WriteDeviceProjectPPC604gnu(const structProject &project, const std::string &szLdev)
{
	TornadoFile f;
	PpcHead(f, project, szLdev, false);
	Source device = MakeSource(DeviceSourcePath(project, szLdev));
	for (const Source &src : Sources(project, device, kDeviceOrderT))
	{
		f.Record("FILE_" + src.szPath + "_dependDone", "FALSE");
		f.Record("FILE_" + src.szPath + "_dependencies", "");
		f.Record("FILE_" + src.szPath + "_objects", src.szObject);
		f.Record("FILE_" + src.szPath + "_tool", "C/C++ compiler");
	}
	Tail(f, Sources(project, device, kDeviceOrderP));
	return f.Text();
}

std::string WriteApplicationProjectSIMNTgnu(const structProject &project, const std::string &szAppDir,
											const std::string &szApp)
{
	TornadoFile f;
	SimntHead(f, project, szApp, true);
	std::vector<Source> sources = ApplicationSources(project, szAppDir, szApp);
	ObjectAndToolRecords(f, sources);
	Tail(f, sources);
	return f.Text();
}

std::string WriteApplicationProjectPPC604gnu(const structProject &project, const std::string &szAppDir,
											 const std::string &szApp)
{
	TornadoFile f;
	PpcHead(f, project, szApp, true);
	std::vector<Source> sources = ApplicationSources(project, szAppDir, szApp);
	ObjectAndToolRecords(f, sources);
	Tail(f, sources);
	return f.Text();
}

std::string WriteTornadoWorkspace(const structProject &project)
{
	const std::string szServer = project.szRootPath + "/_builds/server/" + project.szLname;
	auto Line = [&](const std::string &szDir, const std::string &szApp, bool bSimnt) {
		const char *szTarget = bSimnt ? "tornadosimntgnu/simntgnu_" : "tornadoppc604gnu/ppc604gnu_";
		return szServer + "/" + szDir + "/" + szTarget + project.szLname + "_" + szApp + ".wpj";
	};
	Lines v;
	for (bool bSimnt : {true, false})
		for (const char *szTest : kTests)
			v.push_back(Line("tests/" + std::string(szTest), szTest, bSimnt));
	for (bool bSimnt : {true, false})
		for (const char *szUtility : kUtilities)
			v.push_back(Line("utilities/" + std::string(szUtility), szUtility, bSimnt));
	for (bool bSimnt : {true, false})
		v.push_back(Line("serverapplications/serverapplication", "serverapplication_vx", bSimnt));
	for (bool bSimnt : {true, false})
		for (const std::string &szDev : project.devices)
			v.push_back(Line("devices/" + LowerCase(szDev), LowerCase(szDev), bSimnt));

	std::string s = "Document file - DO NOT EDIT\n\n"
					"<BEGIN> CORE_INFO_TYPE\nWorkspace\n<END>\n\n"
					"<BEGIN> CORE_INFO_VERSION\n2.0\n<END>\n\n"
					"<BEGIN> projectList\n";
	for (const std::string &line : v)
		s += line + "\n";
	return s + "<END>\n";
}

/* ------------------------------------------------------- Developer Studio */

std::string WriteStudioWorkspace(const structProject &project)
{
	const std::string &l = project.szLname;
	Lines projects;
	for (const char *szTest : kTests)
		projects.push_back(FormatText("Project: \"%s_%s\"=..\\server\\%s\\tests\\%s\\visualstudiowinnt\\%s_%s.dsp"
									  " - Package Owner=<4>",
									  l.c_str(), szTest, l.c_str(), szTest, l.c_str(), szTest));
	for (const char *szUtility : kUtilities)
		projects.push_back(FormatText("Project: \"%s_%s\"=..\\server\\%s\\utilities\\%s\\visualstudiowinnt\\"
									  "%s_%s.dsp - Package Owner=<4>",
									  l.c_str(), szUtility, l.c_str(), szUtility, l.c_str(), szUtility));
	const char *szServer = "serverapplication";
	projects.push_back(FormatText("Project: \"%s_%s_nt\"=..\\server\\%s\\serverapplications\\%s\\"
								  "visualstudiowinnt\\%s_%s_nt.dsp - Package Owner=<4>",
								  l.c_str(), szServer, l.c_str(), szServer, l.c_str(), szServer));
	const char *szClient = "clientapplication";
	projects.push_back(FormatText("Project: \"%s_%s_nt\"=..\\host\\%s\\clientapplications\\%s\\x86-win32\\"
								  "%s_%s_nt.dsp - Package Owner=<4>",
								  l.c_str(), szClient, l.c_str(), szClient, l.c_str(), szClient));
	projects.push_back("Project: \"" + l + "_mexgateway\"=..\\host\\" + l + "\\simulations\\mexgateway\\x86-win32\\" +
					   l + "_mexgateway.dsp - Package Owner=<4>");

	HostText t;
	t << "Microsoft Developer Studio Workspace File, Format Version 6.00";
	t << "# WARNING: DO NOT EDIT OR DELETE THIS WORKSPACE FILE!";
	t.Empty(2);
	for (const std::string &szProject : projects)
	{
		t << std::string(79, '#');
		t.Empty();
		t << szProject;
		t.Empty();
		t << "Package=<5>";
		t << "{{{";
		t << "}}}";
		t.Empty();
		t << "Package=<4>";
		t << "{{{";
		t << "}}}";
		t.Empty();
	}
	return t.Text();
}

std::string WriteConsoleProject(const structProject &project, const std::string &szApp)
{
	HostText t;
	ProjectHead(t, project.szLname + "_" + szApp, false);
	Lines sources{"..\\" + szApp + ".cpp"};
	for (const char *szFile :
		 {"server\\classtavplatform.cpp", "host\\blocksock.cpp", "common\\classtcpipchannel_nt.cpp",
		  "server\\classtavbstreamdelivery.cpp", "server\\classtavcompression.cpp", "server\\classtavdebug.cpp",
		  "server\\classtavencryption.cpp", "server\\classtavplugnplay.cpp", "server\\classtavpowermanagement.cpp",
		  "server\\classdevice.cpp", "server\\classtavdevice.cpp", "server\\classpcidevice.cpp",
		  "common\\classuserobject.cpp", "common\\classobject.cpp", "common\\classvector.cpp",
		  "common\\stdafx.cpp", "server\\classregister.cpp"})
		sources.push_back(kLibraryPrefix + std::string(szFile));
	for (const std::string &szDev : project.devices)
		sources.push_back(DeviceSourceEntry(project, szDev));
	sources.push_back("..\\..\\..\\..\\..\\..\\libraries\\server\\class" + project.szLname + ".cpp");
	sources.push_back("..\\..\\..\\..\\..\\..\\libraries\\common\\classapilibrary.cpp");
	for (const std::string &szSource : sources)
	{
		t << "# Begin Source File ";
		t.Empty();
		t << "SOURCE=" + szSource + " ";
		t << "# End Source File ";
	}
	t << "# End Target ";
	t << "# End Project ";
	t.Empty();
	return t.Text();
}

std::string WriteMexLibraryProject(const structProject &project, const std::string &szApp)
{
	HostText t;
	ProjectHead(t, project.szLname + "_" + szApp, true);
	t.Empty();
	Lines sources;
	for (const char *szFile :
		 {"host\\blocksock.cpp", "common\\classuserobject.cpp", "common\\classapilibrary.cpp",
		  "server\\classdevice.cpp", "server\\classtavdevice.cpp", "server\\classtavbstreamdelivery.cpp",
		  "server\\classtavcompression.cpp", "server\\classtavdebug.cpp", "server\\classtavencryption.cpp",
		  "server\\classtavplatform.cpp", "server\\classtavplugnplay.cpp", "server\\classtavpowermanagement.cpp",
		  "common\\classobject.cpp", "server\\classpcidevice.cpp", "server\\classregister.cpp",
		  "common\\classtcpipchannel_nt.cpp", "common\\classvector.cpp"})
		sources.push_back(kLibraryPrefix + std::string(szFile));
	sources.push_back(kLibraryPrefix + std::string("server\\class") + project.szLname + ".cpp");
	sources.push_back(kLibraryPrefix + std::string("common\\stdafx.cpp"));
	for (const std::string &szDev : project.devices)
		sources.push_back(DeviceSourceEntry(project, szDev));
	sources.push_back("..\\" + szApp + ".cpp");
	for (std::size_t i = 0; i < sources.size(); ++i)
	{
		t << "# Begin Source File ";
		t << "SOURCE=" + sources[i] + " ";
		t << "# End Source File ";
		if (i + 1 < sources.size())
			t.Empty();
	}
	t << "# End Target ";
	t << "# End Project ";
	t.Empty();
	return t.Text();
}

std::string WriteNmakeFile(const structProject &project, const std::string &szApp)
{
	const std::string szProject = project.szLname + "_" + szApp;
	const std::string szRelease = "\"" + szProject + " - Win32 Release\"";
	const std::string szDebug = "\"" + szProject + " - Win32 Debug\"";
	HostText t;
	t << "# Microsoft Developer Studio Generated NMAKE File, Based on " + szProject + ".dsp";
	t << "!IF \"$(CFG)\" == \"\"";
	t << "CFG=" + szProject + " - Win32 Debug";
	t << "!MESSAGE No configuration specified. Defaulting to " + szProject + " - Win32 Debug.";
	t << "!ENDIF ";
	t.Empty();
	t << "!IF \"$(CFG)\" != " + szRelease + " && \"$(CFG)\" != " + szDebug;
	t << "!MESSAGE Invalid configuration \"$(CFG)\" specified.";
	t << "!MESSAGE You can specify a configuration when running NMAKE";
	t << "!MESSAGE by defining the macro CFG on the command line. For example:";
	t << "!MESSAGE ";
	t << "!MESSAGE NMAKE /f \"" + szProject + ".mak\" CFG=" + szDebug;
	t << "!MESSAGE ";
	t << "!MESSAGE Possible choices for configuration are:";
	t << "!MESSAGE ";
	t << "!MESSAGE " + szRelease + " (based on \"Win32 (x86) Console Application\")";
	t << "!MESSAGE " + szDebug + " (based on \"Win32 (x86) Console Application\")";
	t << "!MESSAGE ";
	t << "!ERROR An invalid configuration is specified.";
	t << "!ENDIF ";
	t.Empty();
	t << "!IF \"$(OS)\" == \"Windows_NT\"";
	t << "NULL=";
	t << "!ELSE ";
	t << "NULL=nul";
	t << "!ENDIF ";
	t.Empty();
	t << "CPP=cl.exe";
	t << "RSC=rc.exe";
	t.Empty();
	t << "!IF  \"$(CFG)\" == " + szRelease;
	t.Empty();
	NmakeConfiguration(t, szProject, kRelease);
	t << "!ELSEIF  \"$(CFG)\" == " + szDebug;
	t.Empty();
	NmakeConfiguration(t, szProject, kDebug);
	t << "!ENDIF ";
	t.Empty();
	for (const char *szRule : {".c{$(INTDIR)}.obj::", ".cpp{$(INTDIR)}.obj::", ".cxx{$(INTDIR)}.obj::",
							   ".c{$(INTDIR)}.sbr::", ".cpp{$(INTDIR)}.sbr::", ".cxx{$(INTDIR)}.sbr::"})
	{
		std::string szRuleText = szRule;
		bool bBlank = szRuleText.find(".obj") != std::string::npos || szRuleText.rfind(".cxx", 0) == 0;
		t << szRuleText;
		t << "   $(CPP) @<<";
		t << std::string("   $(CPP_PROJ) $<") + (bBlank ? " " : "");
		t << "<<";
		t.Empty();
	}
	t.Empty();
	t << "!IF \"$(NO_EXTERNAL_DEPS)\" != \"1\"";
	t << "!IF EXISTS(\"" + szProject + ".dep\")";
	t << "!INCLUDE \"" + szProject + ".dep\"";
	t << "!ELSE ";
	t << "!MESSAGE Warning: cannot find \"" + szProject + ".dep\"";
	t << "!ENDIF ";
	t << "!ENDIF ";
	t.Empty(2);
	t << "!IF \"$(CFG)\" == " + szRelease + " || \"$(CFG)\" == " + szDebug;
	t << "SOURCE=.\\" + szProject + ".cpp";
	t.Empty();
	t << "!IF  \"$(CFG)\" == " + szRelease;
	t.Empty(2);
	t << "\"$(INTDIR)\\" + szProject + ".obj\" : $(SOURCE) \"$(INTDIR)\"";
	t.Empty(2);
	t << "!ELSEIF  \"$(CFG)\" == " + szDebug;
	t.Empty(2);
	t << "\"$(INTDIR)\\" + szProject + ".obj\"\t\"$(INTDIR)\\" + szProject + ".sbr\" : $(SOURCE) \"$(INTDIR)\"";
	t.Empty(2);
	t << "!ENDIF ";
	t.Empty(2);
	t << "!ENDIF ";
	t.Empty(2);
	return t.Text();
}

/* ---------------------------------------------------------------- scripts */

std::string WriteLaunchScript(const structProject &project, const std::string &szScript)
{
	if (szScript == "startserver.bat")
		return StartServerBatch(project);
	if (szScript == "startclient.bat")
		return StartClientBatch(project);
	if (szScript == "makesimulation.m")
		return MakeSimulationScript(project);
	if (szScript == "startsimulation.m")
		return StartSimulationScript(project);
	return std::string();
}

std::string WriteMexBuildScript(const structProject &project, const std::string &szScript)
{
	const char *szConfiguration = szScript == "makedebug.m" ? "debug" : szScript == "makerelease.m" ? "release" : nullptr;
	if (szConfiguration == nullptr)
		return std::string();
	const std::string szTarget = project.szLname + "_mexgateway";
	HostText t;
	t << "mex -I../../../../../../ -output " + szTarget + " -g\t...";
	t << "../../../../../../bin/" + std::string(szConfiguration) + "/bin/" + szTarget + ".lib";
	t.Empty();
	return t.Text();
}
