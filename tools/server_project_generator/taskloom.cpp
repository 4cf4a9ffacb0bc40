/*
 * taskloom.cpp - the server project generator.
 *
 *   taskloom <Name>.inp
 *
 * Run from <root>/_builds/_, where the device list <Name>.inp lies: white-
 * space separated device names, the first one the designated device. Writes
 * the server class, the application sources, the Tornado, Developer Studio
 * and NMAKE files, the launch and MATLAB scripts and the build tree below
 * _builds/server/<lname> and _builds/host/<lname>, one directory per device.
 *
 * Everything that can be checked is checked before the first file is made:
 * the names (C identifiers: they become paths, classes and macros), the
 * device list (read once, under the name as typed, and handed to every
 * writer), device names that would clash with the server's class or with a
 * class of the library, the directories the tree hangs from, every path of
 * the tree, which must fit the file system and find nothing in its way, and
 * the server class files: the library's own classes lie beside them under
 * names of the same form, so an existing one is replaced only when its
 * banner holds taskloom's notice. The tree is then built in a fixed order,
 * with paths from the root; the working directory never moves.
 *
 * A run is all or nothing (stagedtree.h): every file is written to a
 * temporary beside it, and only once all are complete are they renamed into
 * place. A failure or a stop (SIGINT, SIGTERM, SIGHUP) before that leaves the
 * tree as it was. Exit status 0 after a complete run; after any failure 1,
 * with one line on standard error in which text from the input is shown
 * escaped; after a stop, the stop signal's.
 */
#include "projectwriters.h"
#include "stagedtree.h"

#include <tools/common/pathfit.h>
#include <tools/common/quotedtext.h>
#include <tools/common/stopcleanup.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using quotedtext::Escaped;
using quotedtext::Quoted;
using quotedtext::Shortened;

const char *const kTests[] = {"acceptancetest", "developmenttest", "productiontest", "regressiontest", "tutorial"};
const char *const kUtilities[] = {"uploadtavdevicepayload", "downloadtavdevicepayload"};
const char *const kOtherTargets[] = {"tornadoppc403gnu", "tornadormttessalinegnu", "tornadoppc405gnu",
									 "tornadoppc603gnu", "tornadoppc860gnu"};
const char *const kLaunchScripts[] = {"startserver.bat", "startclient.bat", "makesimulation.m",
									  "startsimulation.m"};

/* Directories below the root that the tree hangs from; taskloom makes none of them. */
const char *const kRequiredDirs[] = {"_builds/_", "_builds/server", "_builds/host", "libraries/server",
									 "include/server"};

/* How much of a server class file's head is searched for the notice: the
 * banner holding it opens the file. */
constexpr std::size_t kBannerBytes = 4096;

/* The same for the device list, named as typed. */
std::string ListError(const std::string &szWhat, const std::string &szList)
{
	const int iError = errno;
	return szWhat + " " + Shortened(szList) + ": " + std::strerror(iError);
}

bool IsIdentifier(const std::string &s)
{
	auto bLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
	if (s.empty() || !bLetter(s[0]))
		return false;
	for (char c : s)
		if (!bLetter(c) && !(c >= '0' && c <= '9'))
			return false;
	return true;
}

/* White space as the formatted-input conversion "%s" sees it. */
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

/* The device names of the list, in order. Only a regular file is read, so
 * a named pipe cannot hold the run up. */
std::vector<std::string> ReadDeviceList(const std::string &szPath, const std::string &szShown)
{
	int fd = open(szPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
		throw Failure{ListError("cannot open the device list", szShown)};
	struct stat st;
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
	{
		close(fd);
		throw Failure{"the device list " + Shortened(szShown) + " is not a regular file"};
	}
	std::string szText;
	char buffer[65536];
	ssize_t n;
	while ((n = read(fd, buffer, sizeof buffer)) != 0)
	{
		if (n < 0)
		{
			if (errno == EINTR)
				continue;
			std::string szError = ListError("cannot read the device list", szShown);
			close(fd);
			throw Failure{szError};
		}
		szText.append(buffer, static_cast<std::size_t>(n));
	}
	close(fd);

	std::vector<std::string> names;
	for (std::size_t i = 0; i < szText.size();)
	{
		while (i < szText.size() && IsSpace(szText[i]))
			++i;
		std::size_t start = i;
		while (i < szText.size() && !IsSpace(szText[i]))
			++i;
		if (i > start)
			names.push_back(szText.substr(start, i - start));
	}
	return names;
}

/* Every device name must serve as a class name and, lower-cased, as a
 * directory of its own; the server class needs at least one device. Each
 * name is compared with the first one of its lower-case form, so a list of
 * any length is checked in one pass. */
void CheckDevices(const std::vector<std::string> &devices, const std::string &szList)
{
	if (devices.empty())
		throw Failure{"the device list " + Shortened(szList) + " names no device"};
	std::unordered_map<std::string, std::size_t> firstOf; /* lower-cased name -> its first entry */
	firstOf.reserve(devices.size());
	for (std::size_t i = 0; i < devices.size(); ++i)
	{
		if (!IsIdentifier(devices[i]))
			throw Failure{Shortened(szList) + ": the device name " + Quoted(devices[i]) + " is not a C identifier"};
		auto entry = firstOf.emplace(LowerCase(devices[i]), i);
		if (entry.second)
			continue;
		const std::string &szFirst = devices[entry.first->second];
		if (szFirst == devices[i])
			throw Failure{Shortened(szList) + ": the device " + Shortened(devices[i]) + " is listed twice"};
		throw Failure{Shortened(szList) + ": the device names " + Shortened(szFirst) + " and " +
					  Shortened(devices[i]) + " differ only in letter case"};
	}
}

/* szWhat and the reason errno gives. */
std::string Because(const std::string &szWhat)
{
	const int iError = errno;
	return szWhat + ": " + std::strerror(iError);
}

/* Up to uMost bytes from the start of the open file fd; false on a read error. */
bool ReadHead(int fd, std::size_t uMost, std::string *ptrHead)
{
	ptrHead->assign(uMost, '\0');
	std::size_t done = 0;
	while (done < uMost)
	{
		ssize_t n = read(fd, &(*ptrHead)[done], uMost - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return false;
		if (n == 0)
			break;
		done += static_cast<std::size_t>(n);
	}
	ptrHead->resize(done);
	return true;
}

/* Why the regular file szPath is not a server class taskloom wrote, or empty when it is. */
std::string WhyNotOwnFile(const std::string &szPath)
{
	int fd = open(szPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return Because("cannot be read");
	struct stat st;
	std::string szHead, szWhy;
	if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
		szWhy = "is not a regular file";
	else if (!ReadHead(fd, kBannerBytes, &szHead))
		szWhy = Because("cannot be read");
	else if (szHead.find(kServerClassNotice) == std::string::npos)
		szWhy = "taskloom did not write";
	close(fd);
	return szWhy;
}

/* Why taskloom may not replace what lies at szPath, or empty when nothing
 * is there or it is a server class taskloom wrote. A link is not followed:
 * taskloom writes none, so whatever it leads to is not one of its files.
 * Only a regular file is opened, so a pipe or a device there is neither
 * waited on nor woken. */
std::string WhyNotReplaceable(const std::string &szPath)
{
	struct stat st;
	if (lstat(szPath.c_str(), &st) != 0)
		return errno == ENOENT ? std::string() : Because("cannot be examined");
	if (S_ISLNK(st.st_mode))
		return "is a symbolic link";
	if (!S_ISREG(st.st_mode))
		return "is not a regular file";
	return WhyNotOwnFile(szPath);
}

/* The server class file szPath must be absent or one taskloom wrote. */
void CheckReplaceable(const structProject &p, const std::string &szPath)
{
	const std::string szWhy = WhyNotReplaceable(szPath);
	if (!szWhy.empty())
		throw Failure{"the server name " + Quoted(p.szName) + " would replace " + Escaped(szPath) + ", which " +
					  szWhy};
}

/*
 * The one line for a path that does not fit: it names the input name to
 * shorten, the longest of the server's and the device's names that the part
 * holds, or the root when even leaving that name out would not be enough.
 */
std::string TooLong(const structProject &p, const std::string *ptrDevice, const structPathFault &fault,
					const std::string &szRelative)
{
	const bool bName = fault.ecKind == structPathFault::ecName;
	const std::string szPart = LowerCase(bName ? fault.szPart : szRelative);
	const std::string *ptrName = nullptr;
	for (const std::string *ptr : {&p.szName, ptrDevice})
		if (ptr && szPart.find(LowerCase(*ptr)) != std::string::npos && (!ptrName || ptr->size() > ptrName->size()))
			ptrName = ptr;
	if (ptrName && !bName && ptrName->size() <= fault.szPart.size() - fault.uLimit)
		ptrName = nullptr;

	const std::string szWhy = (bName ? "the name " + Quoted(fault.szPart) : "the path " + Quoted(szRelative)) +
							  " would be longer than the " + std::to_string(fault.uLimit) +
							  " characters the file system allows";
	if (ptrName == &p.szName)
		return "the server name " + Quoted(p.szName) + " is too long: " + szWhy;
	if (ptrName)
		return Shortened(p.szName + ".inp") + ": the device name " + Quoted(*ptrName) + " is too long: " + szWhy;
	if (!bName)
		return "the root of the tree " + Escaped(p.szRootPath) + " is too deep: " + szWhy;
	return szWhy;
}

/* szRelative, a path below the root, must fit the file system. */
void CheckFits(PathFit &fit, const structProject &p, const std::string *ptrDevice, const std::string &szRelative)
{
	const std::string szPath = p.szRootPath + "/" + szRelative;
	structPathFault fault;
	if (!fit.Fits(szPath, szPath.size() - szRelative.size(), &fault))
		throw Failure{TooLong(p, ptrDevice, fault, szRelative)};
}

/* The root as the file-system limits are asked of it. */
std::string RootDir(const structProject &p) { return p.szRootPath.empty() ? "/" : p.szRootPath; }

/*
 * Writes the tree below the root through a StagedTree; every path it is given
 * is relative to the root. A checking writer walks the same tree and makes
 * nothing: it checks that each path (and each temporary's) fits the file
 * system, that nothing is in the way, and that each server class file may be
 * replaced, and stops at the first that does not.
 */
class TreeWriter
{
public:
	TreeWriter(const structProject &project, StagedTree &staged) : p(project), stage(staged) {}
	TreeWriter(const structProject &project, StagedTree &staged, PathFit &fit)
		: p(project), stage(staged), ptrFit(&fit)
	{
	}

	/* The same writer for the paths that hold szDev's name. */
	TreeWriter ForDevice(const std::string &szDev) const
	{
		TreeWriter device = *this;
		device.ptrDevice = &szDev;
		return device;
	}

	void Dir(const std::string &szDir) const
	{
		if (!ptrFit)
			return stage.MakeDir(Path(szDir));
		CheckFits(*ptrFit, p, ptrDevice, szDir);
		stage.CheckDir(Path(szDir));
	}

	/* text() gives the file's bytes; a checking writer never asks for them. */
	template <class Text> void File(const std::string &szFile, Text text) const
	{
		if (!ptrFit)
			return stage.WriteFile(Path(szFile), text());
		CheckFileFits(szFile);
		stage.CheckFile(Path(szFile));
	}

	/* A server class file, which may replace only one taskloom wrote. */
	template <class Text> void ServerClassFile(const std::string &szFile, Text text) const
	{
		if (!ptrFit)
			return File(szFile, text);
		CheckFileFits(szFile);
		CheckReplaceable(p, Path(szFile));
		stage.CheckFile(Path(szFile));
	}

	void EmptyFile(const std::string &szFile) const
	{
		File(szFile, [] { return std::string(); });
	}

	/* A directory holding only the empty "placeholder.txt". */
	void PlaceholderDir(const std::string &szDir) const
	{
		Dir(szDir);
		EmptyFile(szDir + "/placeholder.txt");
	}

	bool IsDir(const std::string &szDir) const { return IsDirectory(Path(szDir)); }

private:
	std::string Path(const std::string &szRelative) const { return p.szRootPath + "/" + szRelative; }

	/* The file and the temporary it is written through. */
	void CheckFileFits(const std::string &szFile) const
	{
		CheckFits(*ptrFit, p, ptrDevice, szFile);
		CheckFits(*ptrFit, p, ptrDevice, TemporaryBeside(szFile));
	}

	const structProject &p;
	StagedTree &stage;
	PathFit *ptrFit = nullptr;				 /* set in a checking writer */
	const std::string *ptrDevice = nullptr; /* the device whose paths these are */
};

/* The tree in its fixed order, handed to a checking or a writing TreeWriter. */
class TreeWalk
{
public:
	TreeWalk(const structProject &project, const TreeWriter &writer) : p(project), tree(writer) {}

	void Walk() const
	{
		tree.EmptyFile("_builds/_/taskloom.log");
		tree.File("_builds/_/" + p.szLname + ".dsw", [&] { return WriteStudioWorkspace(p); });
		LaunchScripts("bin/debug/bin");
		LaunchScripts("bin/release/bin");
		tree.ServerClassFile("libraries/server/class" + p.szLname + ".cpp", [&] { return WriteServerClassSource(p); });
		tree.ServerClassFile("include/server/class" + p.szLname + ".h", [&] { return WriteServerClassHeader(p); });
		ApplicationTree();
		DeviceTree();
	}

	/* Without the output directory of a configuration its scripts are left out. */
	void LaunchScripts(const std::string &szDir) const
	{
		if (!tree.IsDir(szDir))
			return;
		for (const char *szScript : kLaunchScripts)
			tree.File(szDir + "/" + szScript, [&] { return WriteLaunchScript(p, szScript); });
	}

	static void OtherTargets(const TreeWriter &t, const std::string &szDir)
	{
		for (const char *szTarget : kOtherTargets)
			t.PlaceholderDir(szDir + "/" + szTarget);
	}

	void TornadoSimnt(const std::string &szDir, const std::string &szApp) const
	{
		tree.Dir(szDir + "/tornadosimntgnu");
		tree.File(szDir + "/tornadosimntgnu/simntgnu_" + p.szLname + "_" + szApp + ".wpj",
				  [&] { return WriteApplicationProjectSIMNTgnu(p, szDir, szApp); });
	}

	void TornadoPpc(const std::string &szDir, const std::string &szApp) const
	{
		tree.Dir(szDir + "/tornadoppc604gnu");
		tree.File(szDir + "/tornadoppc604gnu/ppc604gnu_" + p.szLname + "_" + szApp + ".wpj",
				  [&] { return WriteApplicationProjectPPC604gnu(p, szDir, szApp); });
	}

	/* The console project and makefile of a host application in szDir/szTarget. */
	void Studio(const std::string &szDir, const char *szTarget, const std::string &szApp) const
	{
		std::string szStudio = szDir + "/" + szTarget;
		tree.Dir(szStudio);
		tree.File(szStudio + "/" + p.szLname + "_" + szApp + ".dsp", [&] { return WriteConsoleProject(p, szApp); });
		tree.File(szStudio + "/" + p.szLname + "_" + szApp + ".mak", [&] { return WriteNmakeFile(p, szApp); });
		tree.EmptyFile(szStudio + "/placeholder.txt");
	}

	void ApplicationTree() const
	{
		const std::string szServer = "_builds/server/" + p.szLname;
		tree.Dir(szServer);
		tree.Dir(szServer + "/devices");
		tree.Dir(szServer + "/tests");
		for (const char *szTest : kTests)
		{
			std::string szDir = szServer + "/tests/" + szTest;
			tree.Dir(szDir);
			tree.File(szDir + "/" + szTest + ".cpp", [&] { return WriteTestApplication(p, szTest); });
			TornadoSimnt(szDir, szTest);
			TornadoPpc(szDir, szTest);
			OtherTargets(tree, szDir);
			Studio(szDir, "visualstudiowinnt", szTest);
		}

		tree.Dir(szServer + "/serverapplications");
		const std::string szApp = szServer + "/serverapplications/serverapplication";
		tree.Dir(szApp);
		tree.File(szApp + "/serverapplication_vx.cpp",
				  [&] { return WriteServerApplicationVx(p, "serverapplication_vx"); });
		TornadoSimnt(szApp, "serverapplication_vx");
		TornadoPpc(szApp, "serverapplication_vx");
		OtherTargets(tree, szApp);
		tree.File(szApp + "/serverapplication_nt.cpp",
				  [&] { return WriteServerApplicationNt(p, "serverapplication_nt"); });
		Studio(szApp, "visualstudiowinnt", "serverapplication_nt");

		tree.Dir(szServer + "/utilities");
		for (const char *szUtility : kUtilities)
		{
			std::string szDir = szServer + "/utilities/" + szUtility;
			tree.Dir(szDir);
			tree.File(szDir + "/" + szUtility + ".cpp", [&] { return WriteTestApplication(p, szUtility); });
			TornadoSimnt(szDir, szUtility);
			Studio(szDir, "visualstudiowinnt", szUtility);
			TornadoPpc(szDir, szUtility);
			OtherTargets(tree, szDir);
		}

		tree.File("_builds/_/vxw_.wsp", [&] { return WriteTornadoWorkspace(p); });

		const std::string szHost = "_builds/host/" + p.szLname;
		tree.Dir(szHost);
		tree.Dir(szHost + "/clientapplications");
		const std::string szClient = szHost + "/clientapplications/clientapplication";
		tree.Dir(szClient);
		tree.File(szClient + "/clientapplication_nt.cpp",
				  [&] { return WriteClientApplicationNt(p, "clientapplication_nt"); });
		Studio(szClient, "x86-win32", "clientapplication_nt");
		tree.PlaceholderDir(szClient + "/solaris");
		tree.PlaceholderDir(szClient + "/linux");

		tree.Dir(szHost + "/simulations");
		const std::string szMex = szHost + "/simulations/mexgateway";
		tree.Dir(szMex);
		tree.File(szMex + "/mexgateway.cpp", [&] { return WriteMexGateway(p, "mexgateway"); });
		tree.Dir(szMex + "/x86-win32");
		tree.File(szMex + "/x86-win32/" + p.szLname + "_mexgateway.dsp",
				  [&] { return WriteMexLibraryProject(p, "mexgateway"); });
		for (const char *szScript : {"makedebug.m", "makerelease.m"})
			tree.File(szMex + "/x86-win32/" + szScript, [&] { return WriteMexBuildScript(p, szScript); });
		tree.EmptyFile(szMex + "/x86-win32/placeholder.txt");
		tree.PlaceholderDir(szMex + "/solaris");
		tree.PlaceholderDir(szMex + "/linux");
	}

	void DeviceTree() const
	{
		for (const std::string &szDev : p.devices)
		{
			const TreeWriter device = tree.ForDevice(szDev);
			const std::string szLdev = LowerCase(szDev);
			const std::string szDir = "_builds/server/" + p.szLname + "/devices/" + szLdev;
			device.Dir(szDir);
			device.Dir(szDir + "/tornadosimntgnu");
			device.File(szDir + "/tornadosimntgnu/simntgnu_" + p.szLname + "_" + szLdev + ".wpj",
						[&] { return WriteDeviceProjectSIMNTgnu(p, szLdev); });
			device.Dir(szDir + "/tornadoppc604gnu");
			device.File(szDir + "/tornadoppc604gnu/ppc604gnu_" + p.szLname + "_" + szLdev + ".wpj",
						[&] { return WriteDeviceProjectPPC604gnu(p, szLdev); });
			OtherTargets(device, szDir);
			device.PlaceholderDir(szDir + "/visualstudiowinnt");
		}
	}

	const structProject &p;
	TreeWriter tree;
};

class ProjectBuilder
{
public:
	explicit ProjectBuilder(const structProject &project) : p(project) {}

	/* The tree is walked twice: once checking every path, so that what would
	 * fail is refused before the first file, and once writing the files to
	 * temporaries, which then go into place together. What the writing walk
	 * made is taken back when it fails. */
	void Build() const
	{
		StagedTree staged;
		PathFit fit(RootDir(p));
		TreeWalk(p, TreeWriter(p, staged, fit)).Walk();
		staged.Reserve();
		try
		{
			TreeWalk(p, TreeWriter(p, staged)).Walk();
			staged.Commit();
		}
		catch (Failure &failure)
		{
			failure.szMessage += staged.TakeBack();
			throw;
		}
	}

private:
	const structProject &p;
};

/* The root is two levels above the start directory, which must be its _builds/_. */
std::string FindRoot()
{
	char *szReal = realpath("../..", nullptr);
	if (szReal == nullptr)
		throw Failure{SystemError("cannot find the root of the tree", "../..")};
	std::string szRoot = szReal;
	std::free(szReal);
	if (szRoot == "/")
		szRoot.clear(); /* paths are built as root + "/" + relative path */

	struct stat here, start;
	std::string szStart = szRoot + "/_builds/_";
	if (stat(".", &here) != 0 || stat(szStart.c_str(), &start) != 0 || here.st_dev != start.st_dev ||
		here.st_ino != start.st_ino)
		throw Failure{"run taskloom from the directory _builds/_ below the root of the tree"};
	return szRoot;
}

void CheckRequiredDirs(const std::string &szRoot)
{
	for (const char *szDir : kRequiredDirs)
	{
		std::string szPath = szRoot + "/" + szDir;
		if (!IsDirectory(szPath))
			throw Failure{"the directory " + Escaped(szPath) + " is missing"};
		if (access(szPath.c_str(), W_OK | X_OK) != 0)
			throw Failure{SystemError("cannot write into the directory", szPath)};
	}
}

/* The entries of the folder szDir but "." and "..", sorted; a folder that is
 * not there has none. */
std::vector<std::string> Entries(const std::string &szDir)
{
	std::vector<std::string> names;
	DIR *ptrDir = opendir(szDir.c_str());
	if (ptrDir == nullptr)
	{
		if (errno == ENOENT || errno == ENOTDIR)
			return names;
		throw Failure{SystemError("cannot read the directory", szDir)};
	}
	for (;;)
	{
		errno = 0;
		const dirent *ptrEntry = readdir(ptrDir);
		if (ptrEntry == nullptr)
			break;
		const std::string szName = ptrEntry->d_name;
		if (szName != "." && szName != "..")
			names.push_back(szName);
	}
	const int iError = errno;
	closedir(ptrDir);
	if (iError != 0)
	{
		errno = iError;
		throw Failure{SystemError("cannot read the directory", szDir)};
	}
	std::sort(names.begin(), names.end());
	return names;
}

/* The library's classes by the lower case of <x> in class<x>: those its
 * file names give, class<x>.h (include/<folder>) and class<x>.h or
 * class<x>.cpp (libraries/<folder>), and those its headers declare, each
 * with the files that hold it, found in a fixed order. */
using ClassFiles = std::unordered_map<std::string, std::vector<std::string>>;

void AddClass(const std::string &szLower, const std::string &szPath, ClassFiles *ptrFiles)
{
	std::vector<std::string> &files = (*ptrFiles)[szLower];
	if (files.empty() || files.back() != szPath)
		files.push_back(szPath);
}

bool EndsWith(const std::string &s, const std::string &szEnd)
{
	return s.size() >= szEnd.size() && s.compare(s.size() - szEnd.size(), szEnd.size(), szEnd) == 0;
}

/* The most of a header that is searched for the classes it declares. */
constexpr std::size_t kHeaderBytes = 1u << 22;

/* Every "class class<X>" the header szPath declares or defines, unless it
 * is a server class taskloom wrote. Only a regular file is read. */
void AddDeclaredClasses(const std::string &szPath, ClassFiles *ptrFiles)
{
	int fd = open(szPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0 && errno == ENOENT)
		return; /* a link to nothing */
	struct stat st;
	std::string szText;
	const bool bRead = fd >= 0 && fstat(fd, &st) == 0 && (!S_ISREG(st.st_mode) || ReadHead(fd, kHeaderBytes, &szText));
	const int iError = errno;
	if (fd >= 0)
		close(fd);
	if (!bRead)
	{
		errno = iError;
		throw Failure{SystemError("cannot read the library header", szPath)};
	}
	const std::size_t uNotice = szText.find(kServerClassNotice);
	if (uNotice != std::string::npos && uNotice < kBannerBytes)
		return;
	auto bWord = [](char c) {
		return c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
	};
	const std::string szClass = "class";
	for (std::size_t i = 0; (i = szText.find(szClass, i)) != std::string::npos; i += szClass.size())
	{
		std::size_t j = i + szClass.size();
		if ((i > 0 && bWord(szText[i - 1])) || j >= szText.size() || !IsSpace(szText[j]))
			continue;
		while (j < szText.size() && IsSpace(szText[j]))
			++j;
		if (szText.compare(j, szClass.size(), szClass) != 0)
			continue;
		std::size_t k = j + szClass.size();
		while (k < szText.size() && bWord(szText[k]))
			++k;
		if (k > j + szClass.size())
			AddClass(LowerCase(szText.substr(j + szClass.size(), k - j - szClass.size())), szPath, ptrFiles);
	}
}

void AddClassFiles(const std::string &szDir, bool bSources, ClassFiles *ptrFiles)
{
	const std::string szPrefix = "class";
	for (const std::string &szName : Entries(szDir))
	{
		const std::string szLower = LowerCase(szName);
		for (const std::string szSuffix : {".h", ".cpp"})
		{
			if (szSuffix == ".cpp" && !bSources)
				continue;
			if (szLower.size() > szPrefix.size() + szSuffix.size() && szLower.rfind(szPrefix, 0) == 0 &&
				EndsWith(szLower, szSuffix))
				AddClass(szLower.substr(szPrefix.size(), szLower.size() - szPrefix.size() - szSuffix.size()),
						 szDir + "/" + szName, ptrFiles);
		}
		if (EndsWith(szLower, ".h"))
			AddDeclaredClasses(szDir + "/" + szName, ptrFiles);
	}
}

/* Each folder is read once, however many devices there are. */
ClassFiles RootClassFiles(const std::string &szRoot)
{
	ClassFiles files;
	for (const char *szTop : {"include", "libraries"})
	{
		const std::string szTopDir = szRoot + "/" + szTop;
		for (const std::string &szName : Entries(szTopDir))
			if (IsDirectory(szTopDir + "/" + szName))
				AddClassFiles(szTopDir + "/" + szName, std::string(szTop) == "libraries", &files);
	}
	return files;
}

/* The first of a class's files that is the library's, or empty. A server
 * class taskloom wrote is another server's: its project alone compiles it,
 * so a device of the same name never meets it. */
std::string LibraryFile(const std::vector<std::string> &files)
{
	for (const std::string &szFile : files)
		if (!WhyNotOwnFile(szFile).empty())
			return szFile;
	return std::string();
}

/*
 * A device class may share its name with neither the server class nor a
 * class of the library, in any letter case: with the same name both are
 * class<Dev> (under one include guard where the file names match too), and
 * with another letter case their sources still compile to objects of one
 * name (class<ldev>.o) in the server's projects. The library is what the
 * root holds, so a class taskloom has never heard of counts as well.
 */
void CheckDeviceClashes(const structProject &p, const std::string &szList)
{
	for (const std::string &szDev : p.devices)
		if (LowerCase(szDev) == p.szLname)
			throw Failure{Shortened(szList) + ": the device name " + Quoted(szDev) +
						  " clashes with the server class class" + p.szName};
	const ClassFiles files = RootClassFiles(p.szRootPath);
	for (const std::string &szDev : p.devices)
	{
		auto it = files.find(LowerCase(szDev));
		if (it == files.end())
			continue;
		const std::string szFile = LibraryFile(it->second);
		if (!szFile.empty())
			throw Failure{Shortened(szList) + ": the device name " + Quoted(szDev) +
						  " clashes with the library class in " + Escaped(szFile)};
	}
}

/* <Name> is the argument without its final ".inp". */
std::string ServerName(const std::string &szArgument)
{
	const std::string szSuffix = ".inp";
	bool bSuffix = szArgument.size() > szSuffix.size() &&
				   szArgument.compare(szArgument.size() - szSuffix.size(), szSuffix.size(), szSuffix) == 0;
	std::string szName = bSuffix ? szArgument.substr(0, szArgument.size() - szSuffix.size()) : std::string();
	if (!bSuffix || !IsIdentifier(szName))
		throw Failure{"the device list must be named <Name>.inp, with <Name> a C identifier: " + Quoted(szArgument)};
	return szName;
}

/* The list's own name holds the server name: a name too long for the file
 * system is told as such before the list is looked for. */
void CheckListName(const structProject &p, const std::string &szList)
{
	PathFit fit(RootDir(p));
	CheckFits(fit, p, nullptr, "_builds/_/" + szList);
}

int Fail(const std::string &szMessage)
{
	std::fflush(stdout);
	std::fprintf(stderr, "taskloom: %s\n", szMessage.c_str());
	return 1;
}

} // namespace

int main(int argc, char **argv)
{
	stopcleanup::Install();
	std::printf("%s\n", "taskloom");
	if (argc != 2)
	{
		std::printf("usage :: %s\n", "taskloom servername");
		return Fail("expected one argument, the device list <Name>.inp");
	}
	try
	{
		structProject project;
		project.szName = ServerName(argv[1]);
		project.szLname = LowerCase(project.szName);
		project.szRootPath = FindRoot();
		CheckRequiredDirs(project.szRootPath);
		CheckListName(project, argv[1]);
		project.devices = ReadDeviceList(project.szRootPath + "/_builds/_/" + argv[1], argv[1]);
		CheckDevices(project.devices, argv[1]);

		CheckDeviceClashes(project, argv[1]);
		/* The name line is out before the tree is touched: a standard output
		 * that cannot take it fails the run while nothing is written. */
		if (std::fflush(stdout) != 0 || std::ferror(stdout))
			return Fail("cannot write the standard output");

		ProjectBuilder(project).Build();
	}
	catch (const Failure &failure)
	{
		return Fail(failure.szMessage);
	}
	catch (const std::bad_alloc &)
	{
		return Fail("out of memory");
	}
	if (std::fflush(stdout) != 0 || std::ferror(stdout))
		return Fail("cannot write the standard output");
	return 0;
}
