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
 * A run either writes every file or none: the list is read and checked
 * first, each file (the empty page too) is written to a temporary beside its
 * target, and the temporaries are put in place only when all of them were
 * written (the fresh user-simulation file by a link that fails where a file
 * has appeared). The register list must be a regular file; it is opened
 * without waiting, so a FIFO there is refused, never read. At an output name
 * a link or a FIFO is replaced, never followed or opened, a regular file only
 * when it is writable, and a directory, socket or device is refused.
 * Every path is checked against the file system's limits before the first
 * file is opened. Exit status 0 after a successful run; after any failure 1,
 * with one line on standard error in which text from the input is shown
 * escaped. A stop by SIGINT, SIGTERM or SIGHUP removes the temporaries and
 * ends the program by that signal; it waits while the files are put in place,
 * so a set is never half replaced.
 */
#include "devicetemplates.h"
#include "registerlist.h"

#include <tools/common/pathfit.h>
#include <tools/common/quotedtext.h>
#include <tools/common/stopcleanup.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using quotedtext::Escaped;
using quotedtext::Quoted;
using quotedtext::QuotedInFull;

constexpr std::size_t CNSTClasswrightPATHLIMIT = 255;
constexpr std::size_t CNSTClasswrightDEVLIMIT = 63;

int Fail(const std::string &szMessage)
{
	std::fflush(stdout);
	std::fprintf(stderr, "classwright: %s\n", szMessage.c_str());
	return 1;
}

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

/* What a file that is not a regular one is, for a message. */
const char *KindOf(mode_t mode)
{
	if (S_ISDIR(mode))
		return "a directory";
	if (S_ISFIFO(mode))
		return "a FIFO";
	if (S_ISSOCK(mode))
		return "a socket";
	if (S_ISCHR(mode))
		return "a character device";
	if (S_ISBLK(mode))
		return "a block device";
	return "a file of an unknown kind";
}

/* The register list: opened without waiting for a writer, so a FIFO there is
 * refused at once instead of blocking the run, and read only when it is a
 * regular file. */
bool ReadRegisterList(const std::string &szPath, std::string &szText, std::string &szError)
{
	const int fd = open(szPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	if (fd < 0)
	{
		szError = std::strerror(errno);
		return false;
	}
	struct stat st;
	bool bOk = fstat(fd, &st) == 0;
	if (!bOk)
		szError = std::strerror(errno);
	else if (!S_ISREG(st.st_mode))
	{
		szError = std::string("it is ") + KindOf(st.st_mode) + ", not a regular file";
		bOk = false;
	}
	char buffer[65536];
	while (bOk)
	{
		const ssize_t n = read(fd, buffer, sizeof buffer);
		if (n > 0)
			szText.append(buffer, static_cast<std::size_t>(n));
		else if (n == 0)
			break;
		else if (errno != EINTR)
		{
			szError = std::strerror(errno);
			bOk = false;
		}
	}
	close(fd);
	return bOk;
}

bool Exists(const std::string &szPath)
{
	std::error_code ec;
	/* A dangling link counts: it must not be written through either. */
	fs::file_status st = fs::symlink_status(szPath, ec);
	return st.type() != fs::file_type::not_found || (ec && ec != std::errc::no_such_file_or_directory);
}

/* Copies `szFrom` into a file created exclusively at `szTo`. */
bool CopyToNewFile(const std::string &szFrom, const std::string &szTo)
{
	std::string szText, szError;
	if (!ReadWholeFile(szFrom, szText, szError))
		return false;
	std::FILE *fp = std::fopen(szTo.c_str(), "wbx");
	if (!fp)
		return false;
	bool bOk = std::fwrite(szText.data(), 1, szText.size(), fp) == szText.size();
	if (std::fclose(fp) != 0)
		bOk = false;
	if (!bOk)
		std::remove(szTo.c_str());
	return bOk;
}

/* The temporary a file is written to first: hidden, in the target's directory. */
std::string TemporaryPath(const std::string &szDir, const std::string &szStem, unsigned long ulTag)
{
	char szSuffix[32];
	std::snprintf(szSuffix, sizeof szSuffix, ".%08lx.tmp", ulTag & 0xFFFFFFFFul);
	return szDir + "." + szStem + szSuffix;
}

/* The one line for a path too long: it names the longer of the server and
 * the device name that szPart holds, the one to shorten. */
std::string TooLong(const std::string &szServerArg, const std::string &szDev, const std::string &szPart,
					const std::string &szWhy)
{
	const std::string szLowPart = LowerCase(szPart);
	const bool bServer = szLowPart.find(LowerCase(szServerArg)) != std::string::npos;
	const bool bDev = szLowPart.find(LowerCase(szDev)) != std::string::npos;
	if (bServer && (!bDev || szServerArg.size() >= szDev.size()))
		return "server name " + Quoted(szServerArg) + " is too long: " + szWhy;
	if (bDev)
		return "device name " + Quoted(szDev) + " is too long: " + szWhy;
	return szWhy;
}

/* Every path the run may create is within the generator's limit and fits the
 * file system; otherwise the one line that says why. */
std::string CheckOutputPaths(const std::vector<std::string> &paths, const std::string &szServerArg,
							 const std::string &szDev)
{
	for (const std::string &szPath : paths)
		if (szPath.size() > CNSTClasswrightPATHLIMIT)
			return TooLong(szServerArg, szDev, szPath,
						   "the output path " + QuotedInFull(szPath) + " would be longer than " +
							   std::to_string(CNSTClasswrightPATHLIMIT) + " characters");
	PathFit fit(".");
	for (const std::string &szPath : paths)
	{
		structPathFault fault;
		if (fit.Fits(szPath, 0, &fault))
			continue;
		const bool bName = fault.ecKind == structPathFault::ecName;
		return TooLong(szServerArg, szDev, fault.szPart,
					   (bName ? "the name " + Quoted(fault.szPart) : "the path " + QuotedInFull(szPath)) +
						   " would be longer than the " + std::to_string(fault.uLimit) +
						   " characters the file system allows");
	}
	return std::string();
}

/* One generated file: written to a temporary beside its target first. */
struct structOutput
{
	std::string szPath;
	bool bExclusive; /* published only where nothing exists yet */
	std::string szTemporary;
	std::FILE *fp = nullptr;
	int iStopSlot = -1; /* the temporary's entry for the stop handler */
};

/* Creates the output's temporary exclusively and registers it for the stop
 * handler at once; false with errno set when it cannot be created. */
bool OpenTemporary(structOutput &out, const std::string &szTemporary)
{
	stopcleanup::StopHold hold;
	out.fp = std::fopen(szTemporary.c_str(), "wbx");
	if (!out.fp)
		return false;
	out.szTemporary = szTemporary;
	out.iStopSlot = stopcleanup::Register(szTemporary.c_str());
	return true;
}

/* The temporary is renamed or removed: no longer the stop handler's. */
void ForgetTemporary(structOutput &out)
{
	stopcleanup::Unregister(out.iStopSlot);
	out.iStopSlot = -1;
	out.szTemporary.clear();
}

class OutputSet
{
public:
	OutputSet(std::vector<structOutput> outputs, std::string szDir, std::string szStem)
		: outputs(std::move(outputs)), szDir(std::move(szDir)), szStem(std::move(szStem))
	{
	}
	~OutputSet() { Discard(); }

	std::FILE *Stream(std::size_t i) { return outputs[i].fp; }

	/* Every target that exists may be replaced; then one temporary per output. */
	bool Open(std::string &szError)
	{
		for (const structOutput &out : outputs)
			if (!out.bExclusive && !MayReplace(out.szPath, szError))
				return false;
		unsigned long ulSeed = static_cast<unsigned long>(
			std::chrono::steady_clock::now().time_since_epoch().count());
		for (structOutput &out : outputs)
		{
			for (int nTry = 0; nTry < 100 && !out.fp; ++nTry)
			{
				ulSeed = ulSeed * 6364136223846793005ul + 1442695040888963407ul;
				std::string szTemporary = TemporaryPath(szDir, szStem, (ulSeed >> 24) & 0xFFFFFFFFul);
				if (!OpenTemporary(out, szTemporary) && errno != EEXIST)
					break;
			}
			if (!out.fp)
			{
				szError = "cannot write in " + QuotedInFull(szDir) + ": " + std::strerror(errno);
				Discard();
				return false;
			}
		}
		return true;
	}

	/* Closes the temporaries and puts them in place, or leaves everything as it
	 * was; a stop waits for either. */
	bool Commit(std::string &szError)
	{
		stopcleanup::StopHold hold;
		for (structOutput &out : outputs)
		{
			bool bOk = !std::ferror(out.fp);
			if (std::fclose(out.fp) != 0)
				bOk = false;
			out.fp = nullptr;
			if (!bOk)
			{
				szError = "cannot write " + QuotedInFull(out.szPath) + ": " + std::strerror(errno);
				Discard();
				return false;
			}
		}
		/* The fresh user-simulation file first: a link fails where any file has appeared. */
		std::vector<std::string> published;
		for (structOutput &out : outputs)
		{
			if (!out.bExclusive)
				continue;
			std::error_code ec;
			fs::create_hard_link(out.szTemporary, out.szPath, ec);
			if (ec && ec != std::errc::file_exists && CopyToNewFile(out.szTemporary, out.szPath))
				ec.clear(); /* a file system without hard links: an exclusive copy */
			if (ec)
			{
				szError = "cannot create " + QuotedInFull(out.szPath) + ": " + ec.message();
				Unpublish(published);
				Discard();
				return false;
			}
			published.push_back(out.szPath);
		}
		for (structOutput &out : outputs)
		{
			if (out.bExclusive)
				continue;
			if (std::rename(out.szTemporary.c_str(), out.szPath.c_str()) != 0)
			{
				szError = "cannot replace " + QuotedInFull(out.szPath) + ": " + std::strerror(errno);
				Unpublish(published);
				Discard();
				return false;
			}
			ForgetTemporary(out);
		}
		Discard();
		return true;
	}

private:
	/* What is at szPath now may give way to the fresh file: nothing, a link
	 * (replaced, its target untouched), a FIFO (replaced without being opened,
	 * which would wait for a reader), or a regular file the user may write (a
	 * write-protected one is kept). A directory cannot be replaced by a file, and
	 * a socket or a device is nothing the generator wrote. */
	static bool MayReplace(const std::string &szPath, std::string &szError)
	{
		struct stat st;
		if (lstat(szPath.c_str(), &st) != 0)
		{
			if (errno == ENOENT)
				return true;
			szError = "cannot write " + QuotedInFull(szPath) + ": " + std::strerror(errno);
			return false;
		}
		if (S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode))
			return true;
		if (!S_ISREG(st.st_mode))
		{
			szError = "cannot write " + QuotedInFull(szPath) + ": it is " + KindOf(st.st_mode) +
					  ", which a file cannot replace";
			return false;
		}
		if (faccessat(AT_FDCWD, szPath.c_str(), W_OK, AT_EACCESS) != 0)
		{
			szError = "cannot write " + QuotedInFull(szPath) + ": " + std::strerror(errno);
			return false;
		}
		return true;
	}

	/* Removes every temporary still there. */
	void Discard()
	{
		for (structOutput &out : outputs)
		{
			if (out.fp)
				std::fclose(out.fp);
			out.fp = nullptr;
			stopcleanup::StopHold hold;
			if (!out.szTemporary.empty())
				std::remove(out.szTemporary.c_str());
			ForgetTemporary(out);
		}
	}
	static void Unpublish(const std::vector<std::string> &published)
	{
		for (const std::string &s : published)
			std::remove(s.c_str());
	}

	std::vector<structOutput> outputs;
	std::string szDir, szStem;
};
} // namespace

int main(int argc, char **argv)
{
	stopcleanup::Install();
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
		return Fail("register-list file name " + QuotedInFull(szListPath) +
					" gives an empty device name (the device name is the file name up to its first \".\")");
	if (szDev.size() > CNSTClasswrightDEVLIMIT)
		return Fail("device name " + Quoted(szDev) + " is longer than " +
					std::to_string(CNSTClasswrightDEVLIMIT) + " characters");
	if (!IsIdentifier(szDev))
		return Fail("device name " + Quoted(szDev) + " (from the register-list file name " +
					QuotedInFull(szListPath) +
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
	std::string szTooLong = CheckOutputPaths({szHeaderPath, szSourcePath, szHtmlPath, szUserSimPath,
											  szUserSimPath + ".newrev", szPortsPath,
											  TemporaryPath(szDir, szStem, 0)},
											 szServerArg, szDev);
	if (!szTooLong.empty())
		return Fail(szTooLong);

	std::string szList, szError;
	if (!ReadRegisterList(szListPath, szList, szError))
		return Fail("cannot read register list " + QuotedInFull(szListPath) + ": " + szError);
	std::vector<structRegisterRecord> records;
	std::vector<structRegisterListWarning> warnings;
	if (!ParseRegisterList(szList, records, szError, &warnings))
		return Fail("register list " + QuotedInFull(szListPath) + ": " + szError);
	/* The list still generates as read; the author learns what was not read as written. */
	std::fflush(stdout);
	for (const structRegisterListWarning &w : warnings)
		std::fprintf(stderr, "classwright: %s:%zu: warning: %s\n", Escaped(szListPath).c_str(), w.uLine,
					 w.szText.c_str());

	std::error_code ec;
	if (!fs::is_directory(szDir, ec))
		return Fail("device directory " + QuotedInFull(szDir) +
					" does not exist (the server project generator creates it)");

	/* The user's edited file stays; the fresh text goes beside it. */
	bool bUserSimExists = Exists(szUserSimPath);
	if (bUserSimExists)
		szUserSimPath += ".newrev";

	/* The page holds no text; it is put in place with the class, never written through. */
	OutputSet outputs({{szHeaderPath, false, {}}, {szSourcePath, false, {}},
					   {szUserSimPath, !bUserSimExists, {}}, {szPortsPath, false, {}},
					   {szHtmlPath, false, {}}},
					  szDir, szStem);
	if (!outputs.Open(szError))
		return Fail(szError);
	{
		TextSink header(outputs.Stream(0)), source(outputs.Stream(1));
		TextSink userSimulation(outputs.Stream(2)), ports(outputs.Stream(3));
		WriteDeviceClassHeader(records, header, szDev, szDeriv, szServer);
		WriteDeviceClassSource(records, source, szDev, szDeriv, szServer);
		WriteDeviceSimulationFiles(userSimulation, ports, records, szDev);
		const std::pair<TextSink *, const std::string *> written[] = {
			{&header, &szHeaderPath}, {&source, &szSourcePath}, {&userSimulation, &szUserSimPath},
			{&ports, &szPortsPath}};
		for (const auto &[ptrSink, ptrPath] : written)
			if (!ptrSink->Flush())
				return Fail("cannot write " + QuotedInFull(*ptrPath) + ": " + std::strerror(ptrSink->Error()));
	}
	if (!outputs.Commit(szError))
		return Fail(szError);
	return 0;
}
