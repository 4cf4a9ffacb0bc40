/*
 * projectwriters.h - the text of every file of a generated server project.
 *
 * taskloom reads the device list once, checks it and the tree, and then
 * calls each writer in its fixed order. A writer returns the whole file as
 * bytes, line ends included: the Tornado files end their lines with a line
 * feed, every other generated file with a carriage return and a line feed.
 * Writers touch no file and never move the working directory; taskloom
 * writes what they return at the path the build tree gives.
 */
#ifndef TOOLS_SERVER_PROJECT_GENERATOR_PROJECTWRITERS_H
#define TOOLS_SERVER_PROJECT_GENERATOR_PROJECTWRITERS_H

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

/* What every writer knows of the project. */
struct structProject
{
	std::string szName;               /* <Name>: the list's file name without ".inp" */
	std::string szLname;              /* <lname>: szName lower-cased */
	std::vector<std::string> devices; /* <Dev> of each list entry, in list order (index i) */
	std::string szRootPath;           /* absolute path of the root, '/' separators */
};

/* printf into a string: the templates are printf formats. */
inline std::string FormatText(const char *szFormat, ...) __attribute__((format(printf, 1, 2)));
inline std::string FormatText(const char *szFormat, ...)
{
	va_list args;
	va_start(args, szFormat);
	va_list copy;
	va_copy(copy, args);
	int n = std::vsnprintf(nullptr, 0, szFormat, copy);
	va_end(copy);
	std::string s;
	if (n > 0)
	{
		s.resize(static_cast<std::size_t>(n) + 1);
		std::vsnprintf(&s[0], s.size(), szFormat, args);
		s.resize(static_cast<std::size_t>(n));
	}
	va_end(args);
	return s;
}

/* A text-mode file of the host: every "\n" becomes "\r\n". */
inline std::string WithCrLf(const std::string &szText)
{
	std::string s;
	s.reserve(szText.size() + szText.size() / 16);
	for (char c : szText)
	{
		if (c == '\n')
			s += '\r';
		s += c;
	}
	return s;
}

inline std::string LowerCase(std::string s)
{
	for (char &c : s)
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
	return s;
}

/* The notice in the banner that opens both server class files. taskloom
 * replaces an existing server class file only when its head holds it: the
 * library's own classes share the folders and the names' form. */
inline constexpr char kServerClassNotice[] = "This file is written by taskloom, the server project generator,";

/* Server class: libraries/server/class<lname>.cpp, include/server/class<lname>.h. */
std::string WriteServerClassSource(const structProject &project);
std::string WriteServerClassHeader(const structProject &project);

/* Applications; szApp is the application name as the tree passes it. */
std::string WriteServerApplicationVx(const structProject &project, const std::string &szApp);
std::string WriteServerApplicationNt(const structProject &project, const std::string &szApp);
std::string WriteClientApplicationNt(const structProject &project, const std::string &szApp);
std::string WriteTestApplication(const structProject &project, const std::string &szApp);
std::string WriteMexGateway(const structProject &project, const std::string &szApp);

/* Tornado projects and workspace. */
std::string WriteDeviceProjectSIMNTgnu(const structProject &project, const std::string &szLdev);
std::string WriteDeviceProjectPPC604gnu(const structProject &project, const std::string &szLdev);
/* szAppDir: the application's directory below the root, e.g.
 * "_builds/server/corvale/tests/tutorial", holding <szApp>.cpp. */
std::string WriteApplicationProjectSIMNTgnu(const structProject &project, const std::string &szAppDir,
											const std::string &szApp);
std::string WriteApplicationProjectPPC604gnu(const structProject &project, const std::string &szAppDir,
											 const std::string &szApp);
std::string WriteTornadoWorkspace(const structProject &project);

/* Developer Studio workspace and projects, NMAKE makefiles. */
std::string WriteStudioWorkspace(const structProject &project);
std::string WriteConsoleProject(const structProject &project, const std::string &szApp);
std::string WriteNmakeFile(const structProject &project, const std::string &szApp);
std::string WriteMexLibraryProject(const structProject &project, const std::string &szApp);

/* Launch and MATLAB scripts: szScript is "startserver.bat", "startclient.bat",
 * "makesimulation.m" or "startsimulation.m"; the build scripts are
 * "makedebug.m" and "makerelease.m". */
std::string WriteLaunchScript(const structProject &project, const std::string &szScript);
std::string WriteMexBuildScript(const structProject &project, const std::string &szScript);

#endif
