/*
 * taskloomrun.h - running the real taskloom in a scratch root of its own.
 *
 * A ScratchRoot is a fresh directory under /tmp whose "root" holds the
 * directories taskloom needs (_builds/_, _builds/server, _builds/host,
 * libraries/server, include/server and, unless told otherwise, bin/debug/bin
 * and bin/release/bin). Run() starts the built executable in root/_builds/_
 * (or another directory below the root) with standard input from /dev/null
 * and captures its exit status, standard output and standard error (a run
 * that has not ended after kRunLimitSeconds is killed and fails the test); with
 * tracing on it preloads the file-trace library and returns, in order, every
 * directory made, file opened for writing and change of directory, as
 * "d <path>", "f <path>" and "c <path>" with paths relative to the root.
 */
#ifndef TESTS_TOOLS_SERVER_PROJECT_GENERATOR_TASKLOOMRUN_H
#define TESTS_TOOLS_SERVER_PROJECT_GENERATOR_TASKLOOMRUN_H

#include <support/programrun.h>
#include <support/testfiles.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace taskloomtest
{
namespace fs = std::filesystem;

using testfiles::ReadFile;
using testfiles::WriteFile;

/* A run takes a fraction of a second alone and, under the sanitizers on a
 * machine loaded many times over, up to some tens of seconds: the limit only
 * stops a run that hangs. */
constexpr int kRunLimitSeconds = 120;

/* The committed copies name this root where a run names its own. */
const std::string kPlaceholderRoot = "/opt/tav";

struct RunResult
{
	int status = -1; /* exit status, or -1 when the program did not exit normally */
	std::string out;
	std::string err;
	std::vector<std::string> trace;
};

inline std::vector<std::string> SplitLines(const std::string &szText)
{
	std::vector<std::string> v;
	std::istringstream in(szText);
	for (std::string line; std::getline(in, line);)
		v.push_back(line);
	return v;
}

/* Every occurrence of szFrom in szText replaced by szTo. */
inline std::string ReplaceAll(std::string szText, const std::string &szFrom, const std::string &szTo)
{
	for (std::size_t i = 0; (i = szText.find(szFrom, i)) != std::string::npos; i += szTo.size())
		szText.replace(i, szFrom.size(), szTo);
	return szText;
}

class ScratchRoot
{
public:
	explicit ScratchRoot(bool bBinDirs = true, const std::string &szRootName = "root")
		: root(base / szRootName), realRoot(MakeRoot(root))
	{
		for (const char *szDir : {"_builds/_", "_builds/server", "_builds/host", "libraries/server", "include/server"})
			fs::create_directories(root / szDir);
		if (bBinDirs)
			for (const char *szDir : {"bin/debug/bin", "bin/release/bin"})
				fs::create_directories(root / szDir);
	}

	fs::path WorkDir() const { return root / "_builds" / "_"; }

	void WriteList(const std::string &szName, const std::string &szText) const
	{
		WriteFile(WorkDir() / szName, szText);
	}

	RunResult Run(const std::vector<std::string> &args, bool bTrace = false) const
	{
		return RunIn(WorkDir(), args, bTrace);
	}

	/* szStdout, when given, is the file standard output goes to (out stays empty). */
	RunResult RunIn(const fs::path &cwd, const std::vector<std::string> &args, bool bTrace = false,
					const char *szStdout = nullptr) const
	{
		fs::path tracePath = base / "trace";
		fs::remove(tracePath);
		std::vector<std::string> env = programrun::TracedEnvironment(FILETRACE_PATH, tracePath.string());
		programrun::structRunOptions options;
		options.szCaptureDir = base.string();
		options.ptrEnv = bTrace ? &env : nullptr;
		options.szStdoutFile = szStdout;
		options.iLimitSeconds = kRunLimitSeconds;
		std::vector<std::string> argv{TASKLOOM_PATH};
		argv.insert(argv.end(), args.begin(), args.end());
		programrun::structRunResult run = programrun::Run(argv, cwd.string(), options);
		RunResult r;
		r.status = run.iStatus;
		r.out = run.szOut;
		r.err = run.szErr;
		if (bTrace && fs::exists(tracePath))
			for (const std::string &line : SplitLines(ReadFile(tracePath)))
				r.trace.push_back(Relative(line));
		return r;
	}

	/* Every directory and file below the root with its contents. */
	std::map<std::string, std::string> Snapshot() const
	{
		std::map<std::string, std::string> m;
		for (auto &e : fs::recursive_directory_iterator(root))
		{
			std::string rel = fs::relative(e.path(), root).string();
			if (e.is_symlink())
				m[rel] = "-> " + fs::read_symlink(e.path()).string();
			else if (e.is_directory())
				m[rel] = "<dir>";
			else if (e.is_regular_file())
				m[rel] = ReadFile(e.path());
			else
				m[rel] = "<special>";
		}
		return m;
	}

	/* A generated file as the committed copies hold it. */
	std::string Committed(const std::string &szRelative) const
	{
		return ReplaceAll(ReadFile(root / szRelative), realRoot, kPlaceholderRoot);
	}

	testfiles::TempDir scratch{"taskloom"};
	const fs::path base = fs::canonical(scratch.Dir());
	const fs::path root;
	const std::string realRoot; /* the root as taskloom sees it */

private:
	static std::string MakeRoot(const fs::path &dir)
	{
		fs::create_directories(dir);
		return fs::canonical(dir).string();
	}

	/* "d /tmp/.../root/x" -> "d x" */
	std::string Relative(const std::string &szLine) const
	{
		std::string prefix = realRoot + "/";
		if (szLine.size() > 2 && szLine.compare(2, prefix.size(), prefix) == 0)
			return szLine.substr(0, 2) + szLine.substr(2 + prefix.size());
		return szLine;
	}
};

} // namespace taskloomtest

#endif
