/*
 * classwrightrun.h - running the real classwright in a build tree of its own.
 *
 * A ScratchTree is a fresh directory under /tmp holding _builds/_ (the
 * generator's working directory) and, on request, a device directory
 * _builds/server/<server>/devices/<dev>/. Run() starts the built
 * executable there with standard input from /dev/null and captures its exit
 * status, standard output and standard error; RunTraced() also preloads the
 * file-trace library of the server project generator's tests and returns,
 * in order, every directory made and file opened for writing ("d <path>",
 * "f <path>", as the program names them).
 */
#ifndef TESTS_TOOLS_DEVICE_CLASS_GENERATOR_CLASSWRIGHTRUN_H
#define TESTS_TOOLS_DEVICE_CLASS_GENERATOR_CLASSWRIGHTRUN_H

#include <support/testfiles.h>
#include <support/uninterrupted.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace classwrighttest
{
namespace fs = std::filesystem;

using testfiles::ReadFile;
using testfiles::WriteFile;

struct RunResult
{
	int status = -1; /* exit status, or -1 when the program did not exit normally */
	std::string out;
	std::string err;
	std::vector<std::string> trace;
};

class ScratchTree
{
public:
	ScratchTree() { fs::create_directories(WorkDir()); }
	~ScratchTree()
	{
		std::error_code ec;
		/* Give back any permissions a test took away; the directory then goes
		 * with everything in it. */
		for (auto it = fs::recursive_directory_iterator(root, ec);
			 !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
			if (!it->is_symlink())
				fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
	}
	ScratchTree(const ScratchTree &) = delete;
	ScratchTree &operator=(const ScratchTree &) = delete;

	fs::path WorkDir() const { return root / "_builds" / "_"; }
	fs::path DeviceDir(const std::string &server, const std::string &dev) const
	{
		return root / "_builds" / "server" / server / "devices" / dev;
	}
	fs::path MakeDeviceDir(const std::string &server, const std::string &dev) const
	{
		fs::path d = DeviceDir(server, dev);
		fs::create_directories(d);
		return d;
	}

	/* Runs the generator in the working directory with the given arguments;
	 * with `unprivilegedUid` set (a root test) it runs as that user. */
	RunResult Run(const std::vector<std::string> &args, int unprivilegedUid = -1) const
	{
		return Start(args, unprivilegedUid, nullptr);
	}

	RunResult RunTraced(const std::vector<std::string> &args) const
	{
		fs::path tracePath = root / ".trace";
		fs::remove(tracePath);
		std::vector<std::string> env;
		for (char **e = environ; *e; ++e)
			if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0 && std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0)
				env.push_back(*e);
		env.push_back(std::string("LD_PRELOAD=") + FILETRACE_PATH);
		env.push_back("FILETRACE_LOG=" + tracePath.string());
		/* The trace library comes before the sanitizer runtime. */
		const char *szAsan = std::getenv("ASAN_OPTIONS");
		env.push_back(std::string("ASAN_OPTIONS=") + (szAsan ? std::string(szAsan) + ":" : "") +
					  "verify_asan_link_order=0");
		RunResult r = Start(args, -1, &env);
		if (fs::exists(tracePath))
		{
			std::istringstream in(ReadFile(tracePath));
			for (std::string line; std::getline(in, line);)
				r.trace.push_back(line);
			fs::remove(tracePath);
		}
		return r;
	}

	/* Another user may not reach the build tree (a checkout below a private
	 * home folder), so an unprivileged run starts a copy inside the scratch
	 * tree, which lies under /tmp. */
	std::string PrivateCopy() const
	{
		fs::path copy = root / ".classwright";
		fs::copy_file(CLASSWRIGHT_PATH, copy, fs::copy_options::overwrite_existing);
		fs::permissions(copy, fs::perms(0755));
		return copy.string();
	}

	/* Every file below `dir` with its contents (links by their target). */
	static std::map<std::string, std::string> Snapshot(const fs::path &dir)
	{
		std::map<std::string, std::string> m;
		for (auto &e : fs::recursive_directory_iterator(dir))
		{
			std::string rel = fs::relative(e.path(), dir).string();
			if (e.is_symlink())
				m[rel] = "-> " + fs::read_symlink(e.path()).string();
			else if (e.is_directory())
				m[rel] = "<dir>";
			else
				m[rel] = ReadFile(e.path());
		}
		return m;
	}

	testfiles::TempDir scratch{"classwright"}; /* before root, which is taken from it */
	const fs::path root = scratch.Dir();

private:
	/* With `ptrEnv` the program gets that environment instead of this one's. */
	RunResult Start(const std::vector<std::string> &args, int unprivilegedUid,
					const std::vector<std::string> *ptrEnv) const
	{
		fs::path outPath = root / ".stdout", errPath = root / ".stderr";
		std::string exe = unprivilegedUid >= 0 ? PrivateCopy() : std::string(CLASSWRIGHT_PATH);
		std::vector<std::string> copy = args;
		std::vector<char *> argv;
		argv.push_back(exe.data());
		for (std::string &a : copy)
			argv.push_back(a.data());
		argv.push_back(nullptr);
		std::vector<std::string> envCopy = ptrEnv ? *ptrEnv : std::vector<std::string>();
		std::vector<char *> envp;
		for (std::string &e : envCopy)
			envp.push_back(e.data());
		envp.push_back(nullptr);
		pid_t pid = fork();
		if (pid < 0)
			throw std::runtime_error("fork failed");
		if (pid == 0)
		{
			int in = open("/dev/null", O_RDONLY);
			int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
			int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
			if (in < 0 || out < 0 || err < 0)
				_exit(127);
			if (unprivilegedUid >= 0 && (setgid(unprivilegedUid) != 0 || setuid(unprivilegedUid) != 0))
				_exit(126);
			if (chdir(WorkDir().c_str()) != 0)
				_exit(127);
			dup2(in, 0);
			dup2(out, 1);
			dup2(err, 2);
			if (ptrEnv)
				execve(exe.c_str(), argv.data(), envp.data());
			else
				execv(exe.c_str(), argv.data());
			_exit(127);
		}
		int wstatus = 0;
		uninterrupted::WaitPid(pid, &wstatus, 0);
		RunResult r;
		r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
		r.out = ReadFile(outPath);
		r.err = ReadFile(errPath);
		fs::remove(outPath);
		fs::remove(errPath);
		return r;
	}
};

} // namespace classwrighttest

#endif
