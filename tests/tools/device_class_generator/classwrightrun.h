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
 * "f <path>", as the program names them). A run that has not ended after
 * kRunLimitSeconds (a run that waits on a FIFO) is killed and fails the test.
 * Snapshot() tells every entry's kind without opening it, so a FIFO in the
 * tree is seen, never waited on.
 */
#ifndef TESTS_TOOLS_DEVICE_CLASS_GENERATOR_CLASSWRIGHTRUN_H
#define TESTS_TOOLS_DEVICE_CLASS_GENERATOR_CLASSWRIGHTRUN_H

#include <support/programrun.h>
#include <support/testfiles.h>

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

namespace classwrighttest
{
namespace fs = std::filesystem;

using testfiles::ReadFile;
using testfiles::WriteFile;

/* A run of the generator on a small list takes a fraction of a second, on a
 * loaded machine too; one still running after this waits for something. */
constexpr int kRunLimitSeconds = 10;

/* The kind of the entry at `path`, not following a link. */
inline std::string KindOf(const fs::path &path)
{
	std::error_code ec;
	switch (fs::symlink_status(path, ec).type())
	{
	case fs::file_type::not_found:
		return "nothing";
	case fs::file_type::regular:
		return "file";
	case fs::file_type::directory:
		return "directory";
	case fs::file_type::symlink:
		return "link";
	case fs::file_type::fifo:
		return "FIFO";
	case fs::file_type::socket:
		return "socket";
	case fs::file_type::character:
		return "character device";
	case fs::file_type::block:
		return "block device";
	default:
		return "unknown";
	}
}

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
		std::vector<std::string> env = programrun::TracedEnvironment(FILETRACE_PATH, tracePath.string());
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

	/* Every entry below `dir` by its kind: a file with its contents, a link
	 * with its target, anything else by its kind alone. */
	static std::map<std::string, std::string> Snapshot(const fs::path &dir)
	{
		std::map<std::string, std::string> m;
		for (auto &e : fs::recursive_directory_iterator(dir))
		{
			/* Lexically: fs::relative would follow a link to its target. */
			std::string rel = e.path().lexically_relative(dir).string();
			const std::string kind = KindOf(e.path());
			if (kind == "file")
				m[rel] = "file: " + ReadFile(e.path());
			else if (kind == "link")
				m[rel] = "link -> " + fs::read_symlink(e.path()).string();
			else
				m[rel] = kind;
		}
		return m;
	}

	/* What tells the snapshot found from the one expected, entry by entry and
	 * without the bytes of whole files; empty when they are the same. */
	static std::string Differences(const std::map<std::string, std::string> &expected,
								   const std::map<std::string, std::string> &found)
	{
		std::string s;
		auto brief = [](const std::string &value) {
			if (value.rfind("file: ", 0) == 0)
				return "a file of " + std::to_string(value.size() - 6) + " bytes";
			return value;
		};
		for (const auto &[name, value] : expected)
		{
			auto it = found.find(name);
			if (it == found.end())
				s += name + ": expected " + brief(value) + ", missing\n";
			else if (it->second != value)
				s += name + ": expected " + brief(value) + ", found " +
					 (brief(it->second) == brief(value) ? "other bytes" : brief(it->second)) + "\n";
		}
		for (const auto &[name, value] : found)
			if (!expected.count(name))
				s += name + ": not expected, found " + brief(value) + "\n";
		return s;
	}

	testfiles::TempDir scratch{"classwright"}; /* before root, which is taken from it */
	const fs::path root = scratch.Dir();

private:
	/* With `ptrEnv` the program gets that environment instead of this one's. */
	RunResult Start(const std::vector<std::string> &args, int unprivilegedUid,
					const std::vector<std::string> *ptrEnv) const
	{
		std::vector<std::string> argv{unprivilegedUid >= 0 ? PrivateCopy() : std::string(CLASSWRIGHT_PATH)};
		argv.insert(argv.end(), args.begin(), args.end());
		programrun::structRunOptions options;
		options.szCaptureDir = root.string();
		options.ptrEnv = ptrEnv;
		options.iUid = unprivilegedUid;
		options.iLimitSeconds = kRunLimitSeconds;
		programrun::structRunResult run = programrun::Run(argv, WorkDir().string(), options);
		RunResult r;
		r.status = run.iStatus;
		r.out = run.szOut;
		r.err = run.szErr;
		return r;
	}
};

} // namespace classwrighttest

#endif
