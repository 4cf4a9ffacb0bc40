// Device lists through taskloom's own reading and checking of <Name>.inp:
// the input's first line is the argument taskloom is given, the rest is the
// list. A list taskloom accepts is then written out as a whole project below
// a scratch root, so every writer runs on the names, and removed again.
//
// Writing a project costs about 30 ms and 1.5 ms more per device (the
// writers' text under the sanitizers, most of it), so only lists of up to
// kMostDevicesWritten devices are written out: two-digit device indices and
// lists well past any real board's, at about 0.1 s an input at most. Longer
// lists are still read and checked. The root lies on a tmpfs where one can
// be had (fuzzsupport::MemoryScratch) and goes after each input.
//
// taskloom keeps its reader in its own translation unit; the harness takes
// that unit whole, with its main renamed, so the reader fuzzed is the one
// the program runs.
#define main taskloom_main
#include <tools/server_project_generator/taskloom.cpp>
#undef main

#include "fuzzsupport.h"

#include <filesystem>
#include <string>

namespace
{
constexpr std::size_t kMostDevicesWritten = 64;

/* A fresh root with the directories the tree hangs from. */
std::string FreshRoot()
{
	std::string szRoot = fuzzsupport::MemoryScratch().Path("root");
	std::error_code ec;
	std::filesystem::remove_all(szRoot, ec);
	for (const char *szDir : kRequiredDirs)
		std::filesystem::create_directories(szRoot + "/" + szDir, ec);
	return szRoot;
}

void WriteProject(structProject *ptrProject)
{
	ptrProject->szRootPath = FreshRoot();
	try
	{
		ProjectBuilder(*ptrProject).Build();
	}
	catch (const Failure &)
	{
	}
	std::error_code ec;
	std::filesystem::remove_all(ptrProject->szRootPath, ec);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	std::string szInput(reinterpret_cast<const char *>(ptrData), size);
	std::size_t uLine = szInput.find('\n');
	std::string szArgument = uLine == std::string::npos ? szInput : szInput.substr(0, uLine);
	std::string szList = uLine == std::string::npos ? std::string() : szInput.substr(uLine + 1);
	if (szArgument.find('\0') != std::string::npos)
		return 0; /* an argument from the command line holds no NUL */
	std::string szPath = fuzzsupport::WriteInput("list.inp", reinterpret_cast<const uint8_t *>(szList.data()),
												 szList.size());
	structProject project;
	try
	{
		project.szName = ServerName(szArgument);
		project.szLname = LowerCase(project.szName);
		project.devices = ReadDeviceList(szPath, szArgument);
		CheckDevices(project.devices, szArgument);
	}
	catch (const Failure &)
	{
		return 0;
	}
	if (project.devices.size() <= kMostDevicesWritten)
		WriteProject(&project);
	return 0;
}
