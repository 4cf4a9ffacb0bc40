/*
 * classwrightrun.h - running the real classwright in a build tree of its own.
 *
 * A ScratchTree is a fresh directory under /tmp holding _builds/_ (the
 * generator's working directory) and, on request, a device directory
 * _builds/server/<server>/devices/<dev>/. Run() starts the built
 * executable there with standard input from /dev/null and captures its exit
 * status, standard output and standard error.
 */
#ifndef TESTS_TOOLS_DEVICE_CLASS_GENERATOR_CLASSWRIGHTRUN_H
#define TESTS_TOOLS_DEVICE_CLASS_GENERATOR_CLASSWRIGHTRUN_H

#include <support/testfiles.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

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
		fs::path outPath = root / ".stdout", errPath = root / ".stderr";
		std::string exe = unprivilegedUid >= 0 ? PrivateCopy() : std::string(CLASSWRIGHT_PATH);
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
			std::vector<char *> argv;
			argv.push_back(exe.data());
			std::vector<std::string> copy = args;
			for (std::string &a : copy)
				argv.push_back(a.data());
			argv.push_back(nullptr);
			execv(exe.c_str(), argv.data());
			_exit(127);
		}
		int wstatus = 0;
		waitpid(pid, &wstatus, 0);
		RunResult r;
		r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
		r.out = ReadFile(outPath);
		r.err = ReadFile(errPath);
		fs::remove(outPath);
		fs::remove(errPath);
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
};

} // namespace classwrighttest

#endif
