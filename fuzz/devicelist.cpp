// Device lists through taskloom's own reading and checking of <Name>.inp:
// the input's first line is the argument taskloom is given, the rest is the
// list. A list taskloom accepts (up to eight devices) is then written out as
// a whole project below a scratch root, so every writer runs on the names.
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
/* A fresh root with the directories the tree hangs from. */
std::string FreshRoot()
{
	std::string szRoot = fuzzsupport::Scratch().Path("root");
	std::error_code ec;
	std::filesystem::remove_all(szRoot, ec);
	for (const char *szDir : kRequiredDirs)
		std::filesystem::create_directories(szRoot + "/" + szDir, ec);
	return szRoot;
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
	try
	{
		structProject project;
		project.szName = ServerName(szArgument);
		project.szLname = LowerCase(project.szName);
		project.devices = ReadDeviceList(szPath, szArgument);
		CheckDevices(project.devices, szArgument);
		if (project.devices.size() > 8)
			return 0;
		project.szRootPath = FreshRoot();
		ProjectBuilder(project).Build();
	}
	catch (const Failure &)
	{
	}
	return 0;
}
