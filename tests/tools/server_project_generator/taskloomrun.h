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
 * tracing on it preloads the file-trace libraries (and the write-fault
 * library, which does nothing unless told) and returns, in order, every
 * directory made, file opened for writing, change of directory, temporary
 * made and rename, as "d <path>", "f <path>", "c <path>", "t <path>" and
 * "r <new path>\t<old path>", with paths relative to the root.
 *
 * A ScratchRoot made with PrivateMounts (privatemounts.h) runs taskloom in
 * their mount namespace, on a tmpfs of its own when given a size; root is
 * then where the test reaches the files, realRoot where taskloom sees them.
 */
#ifndef TESTS_TOOLS_SERVER_PROJECT_GENERATOR_TASKLOOMRUN_H
#define TESTS_TOOLS_SERVER_PROJECT_GENERATOR_TASKLOOMRUN_H

#include <support/privatemounts.h>
#include <support/programrun.h>
#include <support/testfiles.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

using privatemounts::PrivateMounts;
using testfiles::ReadFile;
using testfiles::WriteFile;

/* A run takes a fraction of a second alone and, under the sanitizers on a
 * machine loaded many times over, up to some tens of seconds: the limit only
 * stops a run that hangs. */
constexpr int kRunLimitSeconds = 120;

/* The committed copies name this root where a run names its own. */
const std::string kPlaceholderRoot = "/opt/tav";

/* The checkout, whose library sources a scratch root may hold. */
inline const fs::path kRepoDir = REPO_DIR;

/* What a run writes through before it renames it into place. */
const std::string kTemporaryPrefix = ".taskloom.";

struct RunResult
{
	int status = -1; /* exit status, or -1 when the program did not exit normally */
	std::string out;
	std::string err;
	std::vector<std::string> trace;
};

/* A whole file at once, for snapshots of thousands of files; a file that
 * cannot be read fails the test. */
inline std::string ReadWhole(const fs::path &path)
{
	std::string s;
	const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
	struct stat st;
	if (fd < 0 || fstat(fd, &st) != 0)
	{
		ADD_FAILURE() << "cannot read " << path;
		if (fd >= 0)
			close(fd);
		return s;
	}
	s.resize(static_cast<std::size_t>(st.st_size));
	std::size_t uDone = 0;
	while (uDone < s.size())
	{
		const ssize_t n = read(fd, &s[uDone], s.size() - uDone);
		if (n <= 0)
		{
			if (n < 0)
				ADD_FAILURE() << "cannot read " << path;
			break;
		}
		uDone += static_cast<std::size_t>(n);
	}
	close(fd);
	s.resize(uDone);
	return s;
}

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
	/* First: the root's path depends on them. */
	const PrivateMounts *ptrMounts = nullptr;
	std::string szMountError;

public:
	explicit ScratchRoot(bool bBinDirs = true, const std::string &szRootName = "root")
		: root(base / szRootName), realRoot(MakeRoot(root))
	{
		MakeDirs(bBinDirs);
	}

	/* Runs in the namespace of mounts; with uTmpfsBytes > 0 the root is a
	 * tmpfs of that size there (MountError() tells when it is not). */
	ScratchRoot(const PrivateMounts &theMounts, std::size_t uTmpfsBytes, bool bBinDirs = true)
		: ptrMounts(&theMounts), root(MountedRoot(uTmpfsBytes)), realRoot((base / "root").string())
	{
		if (szMountError.empty())
			MakeDirs(bBinDirs);
	}

	const std::string &MountError() const { return szMountError; }

	fs::path WorkDir() const { return root / "_builds" / "_"; }

	void WriteList(const std::string &szName, const std::string &szText) const
	{
		WriteFile(WorkDir() / szName, szText);
	}

	RunResult Run(const std::vector<std::string> &args, bool bTrace = false) const
	{
		return RunIn(WorkDir(), args, bTrace);
	}

	/* szStdout, when given, is the file standard output goes to (out stays
	 * empty); extraEnv is added to a traced run's environment (the write-fault
	 * settings among them); llFileSizeLimit >= 0 is the largest file the run
	 * may write, as `ulimit -f` sets it. */
	RunResult RunIn(const fs::path &cwd, const std::vector<std::string> &args, bool bTrace = false,
					const char *szStdout = nullptr, const std::vector<std::string> &extraEnv = {},
					long long llFileSizeLimit = -1) const
	{
		fs::path tracePath = base / "trace";
		fs::remove(tracePath);
		std::vector<std::string> env = programrun::TracedEnvironment(
			std::string(FILETRACE_PATH) + ":" + STAGETRACE_PATH + ":" + WRITEFAULT_LIBRARY, tracePath.string());
		env.insert(env.end(), extraEnv.begin(), extraEnv.end());
		if (ptrMounts)
			return Traced(RunInMounts(cwd, args, bTrace ? &env : nullptr), bTrace);
		programrun::structRunOptions options;
		options.szCaptureDir = base.string();
		options.ptrEnv = bTrace ? &env : nullptr;
		options.szStdoutFile = szStdout;
		options.iLimitSeconds = kRunLimitSeconds;
		options.llFileSizeLimit = llFileSizeLimit;
		std::vector<std::string> argv{TASKLOOM_PATH};
		argv.insert(argv.end(), args.begin(), args.end());
		programrun::structRunResult run = programrun::Run(argv, cwd.string(), options);
		RunResult r;
		r.status = run.iStatus;
		r.out = run.szOut;
		r.err = run.szErr;
		return Traced(r, bTrace);
	}

	/* Every directory and file below the root with its contents. */
	std::map<std::string, std::string> Snapshot() const { return Entries(false); }

	/* The same, each entry led by its mode ("0644 "), the way a failed or
	 * stopped run must leave it. */
	std::map<std::string, std::string> SnapshotWithModes() const { return Entries(true); }

	/* The path below the root of every temporary a run left. */
	std::vector<std::string> Temporaries() const
	{
		std::vector<std::string> v;
		for (auto &e : fs::recursive_directory_iterator(root))
			if (e.path().filename().string().rfind(kTemporaryPrefix, 0) == 0)
				v.push_back(e.path().lexically_relative(root).string());
		return v;
	}

	testfiles::TempDir scratch{"taskloom"};
	const fs::path base = fs::canonical(scratch.Dir());
	const fs::path root;
	const std::string realRoot; /* the root as taskloom sees it */

private:
	void MakeDirs(bool bBinDirs) const
	{
		for (const char *szDir : {"_builds/_", "_builds/server", "_builds/host", "libraries/server", "include/server"})
			fs::create_directories(root / szDir);
		if (bBinDirs)
			for (const char *szDir : {"bin/debug/bin", "bin/release/bin"})
				fs::create_directories(root / szDir);
	}

	/* The root made, with a tmpfs over it when uTmpfsBytes > 0: then the
	 * test reaches it through the mounts' namespace. */
	fs::path MountedRoot(std::size_t uTmpfsBytes)
	{
		const std::string szReal = MakeRoot(base / "root");
		if (uTmpfsBytes == 0)
			return szReal;
		szMountError = ptrMounts->MountTmpfs(szReal, uTmpfsBytes);
		return ptrMounts->View(szReal);
	}

	/* r with the trace of its run, when traced. */
	RunResult Traced(RunResult r, bool bTrace) const
	{
		const fs::path tracePath = base / "trace";
		if (bTrace && fs::exists(tracePath))
			for (const std::string &line : SplitLines(ReadFile(tracePath)))
				r.trace.push_back(Relative(line));
		return r;
	}

	/* A run in the namespace of the mounts: cwd is taken as taskloom sees it. */
	RunResult RunInMounts(const fs::path &cwd, const std::vector<std::string> &args,
						  const std::vector<std::string> *ptrEnv) const
	{
		std::string szCwd = cwd.string();
		if (szCwd.rfind(root.string(), 0) == 0)
			szCwd = realRoot + szCwd.substr(root.string().size());
		std::vector<std::string> argv{TASKLOOM_PATH};
		argv.insert(argv.end(), args.begin(), args.end());
		const programrun::structRunResult run =
			ptrMounts->RunCaptured(argv, ptrEnv, szCwd, base.string(), kRunLimitSeconds);
		RunResult r;
		r.status = run.iStatus;
		r.out = run.szOut;
		r.err = run.szErr;
		return r;
	}

	std::map<std::string, std::string> Entries(bool bModes) const
	{
		std::map<std::string, std::string> m;
		for (auto &e : fs::recursive_directory_iterator(root))
		{
			std::string rel = e.path().lexically_relative(root).string();
			std::string &value = m[rel];
			if (bModes)
			{
				struct stat st;
				char szMode[16];
				std::snprintf(szMode, sizeof szMode, "%04o ",
							  lstat(e.path().c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 07777u);
				value = szMode;
			}
			if (e.is_symlink())
				value += "-> " + fs::read_symlink(e.path()).string();
			else if (e.is_directory())
				value += "<dir>";
			else if (e.is_regular_file())
				value += ReadWhole(e.path());
			else
				value += "<special>";
		}
		return m;
	}

public:

	/* A generated file as the committed copies hold it. */
	std::string Committed(const std::string &szRelative) const
	{
		return ReplaceAll(ReadFile(root / szRelative), realRoot, kPlaceholderRoot);
	}

private:
	static std::string MakeRoot(const fs::path &dir)
	{
		fs::create_directories(dir);
		return fs::canonical(dir).string();
	}

	/* "d /tmp/.../root/x" -> "d x"; a rename's two paths alike. */
	std::string Relative(const std::string &szLine) const
	{
		const std::size_t uTab = szLine.find('\t');
		if (szLine.rfind("r ", 0) == 0 && uTab != std::string::npos)
			return Relative(szLine.substr(0, uTab)) + "\t" + RelativePath(szLine.substr(uTab + 1));
		if (szLine.size() > 2)
			return szLine.substr(0, 2) + RelativePath(szLine.substr(2));
		return szLine;
	}

	std::string RelativePath(const std::string &szPath) const
	{
		const std::string prefix = realRoot + "/";
		return szPath.compare(0, prefix.size(), prefix) == 0 ? szPath.substr(prefix.size()) : szPath;
	}

};

/*
 * A traced run told as the tree was built: each temporary ("t") as the file
 * it became ("f <target>"), where it was made, the renames left out. What
 * does not fit a run that writes through temporaries goes to *ptrFaults: a
 * file opened for writing in place, a temporary not beside its target or not
 * named as one, one never renamed or renamed before the last was made, and
 * renames out of the order in which their temporaries were made.
 */
inline std::vector<std::string> AsBuilt(const std::vector<std::string> &trace, std::vector<std::string> *ptrFaults)
{
	std::map<std::string, std::string> targetOf;
	std::vector<std::string> made, renamed;
	for (const std::string &line : trace)
		if (line.rfind("r ", 0) == 0 && line.find('\t') != std::string::npos)
		{
			const std::string szTarget = line.substr(2, line.find('\t') - 2);
			const std::string szTemporary = line.substr(line.find('\t') + 1);
			targetOf[szTemporary] = szTarget;
			renamed.push_back(szTemporary);
		}
	std::vector<std::string> built;
	bool bRenaming = false;
	for (const std::string &line : trace)
	{
		const std::string szPath = line.substr(std::min<std::size_t>(2, line.size()));
		if (line.rfind("r ", 0) == 0)
			bRenaming = true;
		else if (bRenaming)
			ptrFaults->push_back("after the first rename: " + line);
		if (line.rfind("f ", 0) == 0)
			ptrFaults->push_back("written in place: " + szPath);
		if (line.rfind("t ", 0) != 0)
		{
			if (line.rfind("r ", 0) != 0)
				built.push_back(line);
			continue;
		}
		made.push_back(szPath);
		auto it = targetOf.find(szPath);
		if (it == targetOf.end())
		{
			ptrFaults->push_back("never renamed: " + szPath);
			continue;
		}
		const fs::path temporary = szPath, target = it->second;
		if (temporary.parent_path() != target.parent_path() ||
			temporary.filename().string().rfind(kTemporaryPrefix, 0) != 0)
			ptrFaults->push_back("not a temporary beside its target: " + szPath + " for " + it->second);
		built.push_back("f " + it->second);
	}
	if (renamed != made)
		ptrFaults->push_back("the renames are not in the order the temporaries were made");
	return built;
}

using TreeEntries = std::map<std::string, std::string>; /* as ScratchRoot::Snapshot gives them */

/* Each path whose entry differs between two snapshots: first "~" changed,
 * then "-" gone, then "+" made. */
inline std::vector<std::string> Changes(const TreeEntries &before, const TreeEntries &after)
{
	std::vector<std::string> changed, gone, made;
	for (const auto &entry : before)
	{
		auto now = after.find(entry.first);
		if (now == after.end())
			gone.push_back("- " + entry.first);
		else if (now->second != entry.second)
			changed.push_back("~ " + entry.first);
	}
	for (const auto &entry : after)
		if (before.count(entry.first) == 0)
			made.push_back("+ " + entry.first);
	changed.insert(changed.end(), gone.begin(), gone.end());
	changed.insert(changed.end(), made.begin(), made.end());
	return changed;
}

/* The changes, at most the first 20 of them, for a failure message. */
inline std::string ShownChanges(const TreeEntries &before, const TreeEntries &after)
{
	const std::vector<std::string> changes = Changes(before, after);
	std::string s;
	for (std::size_t i = 0; i < changes.size() && i < 20; ++i)
		s += changes[i] + "\n";
	if (changes.size() > 20)
		s += "... " + std::to_string(changes.size()) + " changes in all\n";
	return s;
}

/* A run refused before anything is made: status 1, exactly the one line,
 * the tree as it was (modes too), and no directory, file or temporary made. */
inline void ExpectRefused(const ScratchRoot &tree, const std::vector<std::string> &args, const std::string &szMessage)
{
	auto before = tree.SnapshotWithModes();
	RunResult r = tree.Run(args, true);
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.out, "taskloom\n");
	EXPECT_EQ(r.err, "taskloom: " + szMessage + "\n");
	EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line";
	EXPECT_EQ(Changes(before, tree.SnapshotWithModes()), std::vector<std::string>()) << "the tree is as it was";
	EXPECT_EQ(r.trace, std::vector<std::string>()) << "nothing is made or opened for writing";
}

/* A generated server class file completed by its user: the banner taskloom
 * wrote (up to its "vii." heading) is kept, the body is the user's. */
inline std::string Completed(const std::string &szGenerated)
{
	const std::size_t uHeading = szGenerated.find("\nvii.");
	const std::size_t uEnd = uHeading == std::string::npos ? uHeading : szGenerated.find('\n', uHeading + 1);
	EXPECT_NE(uEnd, std::string::npos) << "a server class file has its banner";
	return szGenerated.substr(0, uEnd + 1) + "// completed by hand\r\n";
}

/* The manifest entries ("d path", "f path") of the golden run, in order. */
inline std::vector<std::string> Manifest() { return SplitLines(ReadFile(fs::path(GOLDEN_DIR) / "corvale.manifest")); }

inline std::vector<std::string> Files(const std::vector<std::string> &entries)
{
	std::vector<std::string> v;
	for (const std::string &e : entries)
		if (e.rfind("f ", 0) == 0)
			v.push_back(e.substr(2));
	return v;
}

/* A root after a complete run of the committed corvale list, its server
 * class completed by hand: the tree a later run must leave as it is when it
 * fails. */
inline void CompleteCorvale(const ScratchRoot &tree)
{
	tree.WriteList("Corvale.inp", ReadFile(kRepoDir / "_builds/_/Corvale.inp"));
	RunResult r = tree.Run({"Corvale.inp"});
	ASSERT_EQ(r.status, 0) << r.err;
	for (const char *szClass : {"libraries/server/classcorvale.cpp", "include/server/classcorvale.h"})
		WriteFile(tree.root / szClass, Completed(ReadFile(tree.root / szClass)));
}

/* 40 devices after QuelixIIEngine: Engine1 to Engine40. */
inline std::string FortyOneDevices()
{
	std::string s = "QuelixIIEngine\n";
	for (int i = 1; i <= 40; ++i)
		s += "Engine" + std::to_string(i) + "\n";
	return s;
}

/* The root holds the checkout's own server library, as a user's root does. */
inline void CopyLibrary(const ScratchRoot &tree)
{
	for (const char *szDir : {"libraries/server", "include/server"})
		fs::copy(kRepoDir / szDir, tree.root / szDir,
				 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

} // namespace taskloomtest

#endif
