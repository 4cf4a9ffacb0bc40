/*
 * classwright.cpp - the device class generator.
 *
 *   classwright <server> <Dev>[.ext] <base class>
 *
 * Run from <root>/_builds/_. Reads the register list <Dev>[.ext] and writes
 * class<dev>.h, class<dev>.cpp, class<dev>usersim.cpp, class<dev>ports.h and
 * an empty class<dev>.html into ../../_builds/server/<server>/devices/<dev>/,
 * which the server project generator has created. An existing
 * class<dev>usersim.cpp holds the user's work and is never written: the fresh
 * text then goes to class<dev>usersim.cpp.newrev.
 *
 * A run either writes every file or none: the list is read and all text is
 * built first, each file is written beside its target and renamed over it
 * only when all of them were written. Exit status 0 after a successful run;
 * after any failure 1, with one line on standard error.
 */
#include "devicetemplates.h"
#include "registerlist.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr std::size_t CNSTClasswrightPATHLIMIT = 255;
constexpr std::size_t CNSTClasswrightDEVLIMIT = 63;

int Fail(const std::string &szMessage)
{
	std::fflush(stdout);
	std::fprintf(stderr, "classwright: %s\n", szMessage.c_str());
	return 1;
}

std::string Quoted(const std::string &s) { return "\"" + s + "\""; }

bool EqualNoCase(const std::string &a, const std::string &b)
{
	return LowerCase(a) == LowerCase(b);
}

/* A C identifier: the name becomes part of class, macro and function names. */
bool IsIdentifier(const std::string &s)
{
	if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0])))
		return false;
	for (char c : s)
		if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
			return false;
	return true;
}

bool ReadWholeFile(const std::string &szPath, std::string &szText, std::string &szError)
{
	std::FILE *fp = std::fopen(szPath.c_str(), "rb");
	if (!fp)
	{
		szError = std::strerror(errno);
		return false;
	}
	char buffer[65536];
	std::size_t n;
	while ((n = std::fread(buffer, 1, sizeof buffer, fp)) > 0)
		szText.append(buffer, n);
	bool bOk = !std::ferror(fp);
	if (!bOk)
		szError = std::strerror(errno);
	std::fclose(fp);
	return bOk;
}

/* Writes `szText` to a file created exclusively at `szPath`. */
bool WriteNewFile(const std::string &szPath, const std::string &szText, std::string &szError)
{
	std::FILE *fp = std::fopen(szPath.c_str(), "wbx");
	if (!fp)
	{
		szError = std::strerror(errno);
		return false;
	}
	bool bOk = std::fwrite(szText.data(), 1, szText.size(), fp) == szText.size();
	if (!bOk)
		szError = std::strerror(errno);
	if (std::fclose(fp) != 0 && bOk)
	{
		szError = std::strerror(errno);
		bOk = false;
	}
	if (!bOk)
		std::remove(szPath.c_str());
	return bOk;
}

bool Exists(const std::string &szPath)
{
	std::error_code ec;
	/* A dangling link counts: it must not be written through either. */
	return fs::symlink_status(szPath, ec).type() != fs::file_type::not_found &&
		   !(ec && ec != std::errc::no_such_file_or_directory);
}

struct structOutput
{
	std::string szPath;
	const std::string *ptrText;
	bool bExclusive; /* created only where nothing exists */
	std::string szTemporary;
};

/* Writes every output or none of them. */
bool WriteAll(std::vector<structOutput> &outputs, const std::string &szDir, const std::string &szStem,
			  std::string &szError)
{
	/* A target that exists must be writable, as it would be for an in-place write. */
	for (const structOutput &out : outputs)
	{
		if (out.bExclusive || !Exists(out.szPath))
			continue;
		std::error_code ec;
		if (!fs::is_regular_file(out.szPath, ec))
		{
			szError = "cannot write " + Quoted(out.szPath) + ": not a regular file";
			return false;
		}
		std::FILE *fp = std::fopen(out.szPath.c_str(), "r+b");
		if (!fp)
		{
			szError = "cannot write " + Quoted(out.szPath) + ": " + std::strerror(errno);
			return false;
		}
		std::fclose(fp);
	}

	auto removeTemporaries = [&outputs]() {
		for (structOutput &out : outputs)
			if (!out.szTemporary.empty())
			{
				std::remove(out.szTemporary.c_str());
				out.szTemporary.clear();
			}
	};

	unsigned long ulSeed = static_cast<unsigned long>(
		std::chrono::steady_clock::now().time_since_epoch().count());
	for (structOutput &out : outputs)
	{
		if (out.bExclusive)
			continue;
		bool bWritten = false;
		for (int nTry = 0; nTry < 100 && !bWritten; ++nTry)
		{
			ulSeed = ulSeed * 6364136223846793005ul + 1442695040888963407ul;
			char szSuffix[32];
			std::snprintf(szSuffix, sizeof szSuffix, ".%08lx.tmp", (ulSeed >> 24) & 0xFFFFFFFFul);
			std::string szTemporary = szDir + "." + szStem + szSuffix;
			if (WriteNewFile(szTemporary, *out.ptrText, szError))
			{
				out.szTemporary = szTemporary;
				bWritten = true;
			}
			else if (errno != EEXIST)
				break;
		}
		if (!bWritten)
		{
			szError = "cannot write in " + Quoted(szDir) + ": " + szError;
			removeTemporaries();
			return false;
		}
	}

	/* The fresh user-simulation file, where none exists yet. */
	std::vector<std::string> created;
	for (structOutput &out : outputs)
	{
		if (!out.bExclusive)
			continue;
		if (!WriteNewFile(out.szPath, *out.ptrText, szError))
		{
			szError = "cannot create " + Quoted(out.szPath) + ": " + szError;
			for (const std::string &s : created)
				std::remove(s.c_str());
			removeTemporaries();
			return false;
		}
		created.push_back(out.szPath);
	}

	for (structOutput &out : outputs)
	{
		if (out.bExclusive)
			continue;
		if (std::rename(out.szTemporary.c_str(), out.szPath.c_str()) != 0)
		{
			szError = "cannot replace " + Quoted(out.szPath) + ": " + std::strerror(errno);
			for (const std::string &s : created)
				std::remove(s.c_str());
			removeTemporaries();
			return false;
		}
		out.szTemporary.clear();
	}
	return true;
}
} // namespace

int main(int argc, char **argv)
{
	std::printf("unitsmith\n");

	if (argc != 4)
	{
		std::printf("USAGE : Carve_Block servername registerlistfile baseclass\n");
		Fail("expected 3 arguments (server name, register-list file, base class), got " +
			 std::to_string(argc - 1));
		std::getchar();
		return 1;
	}

	/* Base classes the generated class may derive from, in their own spelling. */
	static const char *const kBases[] = {"classDevice", "classTAVDevice", "classPCIDevice",
										 "classPCIBridge"};
	std::string szDeriv;
	for (const char *szBase : kBases)
		if (EqualNoCase(argv[3], szBase))
		{
			szDeriv = szBase;
			break;
		}
	if (szDeriv.empty())
	{
		std::printf("Unknown device derivation\n");
		return Fail("unknown base class " + Quoted(argv[3]) +
					" (expected classDevice, classTAVDevice, classPCIDevice or classPCIBridge)");
	}

	const char *const kArgNames[] = {"", "server name", "register-list file name", "base class"};
	for (int i = 1; i <= 3; ++i)
		if (std::strlen(argv[i]) > CNSTClasswrightPATHLIMIT)
			return Fail(std::string(kArgNames[i]) + " is longer than " +
						std::to_string(CNSTClasswrightPATHLIMIT) + " characters");

	const std::string szServerArg = argv[1];
	const std::string szListPath = argv[2];
	const std::string szDev = szListPath.substr(0, szListPath.find('.'));
	if (!IsIdentifier(szServerArg))
		return Fail("server name " + Quoted(szServerArg) +
					" is not a name (letters, digits and underscores, not starting with a digit)");
	if (szDev.empty())
		return Fail("register-list file name " + Quoted(szListPath) +
					" gives an empty device name (the device name is the file name up to its first \".\")");
	if (szDev.size() > CNSTClasswrightDEVLIMIT)
		return Fail("device name " + Quoted(szDev) + " is longer than " +
					std::to_string(CNSTClasswrightDEVLIMIT) + " characters");
	if (!IsIdentifier(szDev))
		return Fail("device name " + Quoted(szDev) + " (from the register-list file name " +
					Quoted(szListPath) +
					") is not a name (letters, digits and underscores, not starting with a digit)");

	const std::string szServer = LowerCase(szServerArg);
	const std::string szLowDev = LowerCase(szDev);
	const std::string szDir = "../../_builds/server/" + szServer + "/devices/" + szLowDev + "/";
	const std::string szStem = "class" + szLowDev;
	const std::string szHeaderPath = szDir + szStem + ".h";
	const std::string szSourcePath = szDir + szStem + ".cpp";
	const std::string szHtmlPath = szDir + szStem + ".html";
	std::string szUserSimPath = szDir + szStem + "usersim.cpp";
	const std::string szPortsPath = szDir + szStem + "ports.h";
	if ((szUserSimPath + ".newrev").size() > CNSTClasswrightPATHLIMIT)
		return Fail("output path " + Quoted(szUserSimPath + ".newrev") + " is longer than " +
					std::to_string(CNSTClasswrightPATHLIMIT) + " characters");

	std::string szList, szError;
	if (!ReadWholeFile(szListPath, szList, szError))
		return Fail("cannot read register list " + Quoted(szListPath) + ": " + szError);
	std::vector<structRegisterRecord> records;
	if (!ParseRegisterList(szList, records, szError))
		return Fail("register list " + Quoted(szListPath) + ": " + szError);

	std::string szHeader, szSource, szUserSim, szPorts;
	WriteDeviceClassHeader(records, szHeader, szDev, szDeriv, szServer);
	WriteDeviceClassSource(records, szSource, szDev, szDeriv, szServer);
	WriteDeviceSimulationFiles(szUserSim, szPorts, records, szDev);

	std::error_code ec;
	if (!fs::is_directory(szDir, ec))
		return Fail("device directory " + Quoted(szDir) +
					" does not exist (the server project generator creates it)");

	/* The user's edited file stays; the fresh text goes beside it. */
	bool bUserSimExists = Exists(szUserSimPath);
	if (bUserSimExists)
		szUserSimPath += ".newrev";

	std::vector<structOutput> outputs = {
		{szHeaderPath, &szHeader, false, {}},
		{szSourcePath, &szSource, false, {}},
		{szUserSimPath, &szUserSim, !bUserSimExists, {}},
		{szPortsPath, &szPorts, false, {}},
	};
	if (!WriteAll(outputs, szDir, szStem, szError))
		return Fail(szError);

	/* The HTML page starts empty; it is no part of the class, so it cannot fail the run. */
	if (std::FILE *fp = std::fopen(szHtmlPath.c_str(), "wb"))
		std::fclose(fp);
	return 0;
}
