// The payload builder on a 64 MiB bitstream and a 1 MiB module, against cat
// of the same two files into one output: the I/O floor of any builder, which
// must also read both inputs and write them out once. Both run as programs.
// The files live in memory (/dev/shm) when there is room, so the figure
// compares the programs and not the disk's write-back of earlier runs.
#include "benchratio.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

class Workspace
{
public:
	std::string szDir;

	Workspace()
	{
		struct statvfs theFs;
		std::string szRoot = "/tmp";
		if (statvfs("/dev/shm", &theFs) == 0 &&
			static_cast<uint64_t>(theFs.f_bavail) * theFs.f_frsize > (512ull << 20))
			szRoot = "/dev/shm";
		std::string szTemplate = szRoot + "/crateforge_bench.XXXXXX";
		if (mkdtemp(szTemplate.data()) == nullptr)
			throw std::runtime_error("mkdtemp failed");
		szDir = szTemplate;
		Fill(szDir + "/design.bit", 64u << 20, 1);
		Fill(szDir + "/module.out", 1u << 20, 2);
	}
	~Workspace()
	{
		std::error_code ec;
		std::filesystem::remove_all(szDir, ec);
	}

private:
	static void Fill(const std::string &szPath, size_t n, uint32_t uSeed)
	{
		std::mt19937 gen(uSeed);
		std::vector<uint32_t> words(n / 4);
		for (auto &w : words)
			w = gen();
		int fd = open(szPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		if (fd < 0 || write(fd, words.data(), n) != static_cast<ssize_t>(n) || close(fd) != 0)
			throw std::runtime_error("cannot write " + szPath);
	}
};

Workspace &TheWorkspace()
{
	static Workspace w;
	return w;
}

/* Runs a program in the workspace; stdout goes to szStdout (or /dev/null). */
void Run(const std::vector<std::string> &theArgv, const std::string &szStdout)
{
	std::vector<char *> ptrArgv;
	std::vector<std::string> args = theArgv;
	for (auto &s : args)
		ptrArgv.push_back(s.data());
	ptrArgv.push_back(nullptr);
	pid_t pid = fork();
	if (pid == 0)
	{
		int fd = open(szStdout.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		if (fd < 0 || dup2(fd, 1) < 0 || chdir(TheWorkspace().szDir.c_str()) != 0)
			_exit(127);
		execv(ptrArgv[0], ptrArgv.data());
		_exit(127);
	}
	int iStatus = 0;
	if (pid < 0 || waitpid(pid, &iStatus, 0) != pid || !WIFEXITED(iStatus) || WEXITSTATUS(iStatus) != 0)
		throw std::runtime_error("run of " + theArgv[0] + " failed");
}

void CatFloor(benchmark::State &state)
{
	Workspace &w = TheWorkspace();
	for (auto _ : state)
		Run({"/bin/cat", "design.bit", "module.out"}, w.szDir + "/concatenated.bin");
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ((65u << 20)));
}

void Crateforge(benchmark::State &state)
{
	Workspace &w = TheWorkspace();
	for (auto _ : state)
		Run({CRATEFORGE_EXECUTABLE, "3", "payload.bin", "x", "module.out", "design.bit", "ABCD", "1", "3",
			 "0", "1"},
			"/dev/null");
	(void)w;
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ((65u << 20) + 3080));
}

} // namespace

BENCHMARK(CatFloor)->Name("crateforge_64MiB/floor")->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Crateforge)->Name("crateforge_64MiB/crateforge")->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
TAV_BENCH_TARGET("crateforge_64MiB", 1.3, "payload build within 1.3x of cat of the two files");
