/*
 * benchprocess.h - a program of the build started by a benchmark: the tools
 * lie beside the benchmarks in the build tree, and a run has its standard
 * input and output on /dev/null, so only its work is timed.
 */
#ifndef BENCH_BENCHPROCESS_H
#define BENCH_BENCHPROCESS_H

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace benchprocess
{
/* <build>/tools/<folder>/<program>, for a benchmark in <build>/bench. */
inline std::filesystem::path Tool(const std::string &szFolder, const std::string &szProgram)
{
	return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / szFolder /
		   szProgram;
}

/* Runs args[0] with its arguments in cwd; its exit status, or -1. */
inline int Spawn(const std::vector<std::string> &args, const std::filesystem::path &cwd)
{
	pid_t pid = fork();
	if (pid == 0)
	{
		int null = open("/dev/null", O_RDWR);
		dup2(null, 0);
		dup2(null, 1);
		if (chdir(cwd.c_str()) != 0)
			_exit(127);
		std::vector<char *> argv;
		std::vector<std::string> copy = args;
		for (std::string &a : copy)
			argv.push_back(a.data());
		argv.push_back(nullptr);
		execv(argv[0], argv.data());
		_exit(127);
	}
	int status = 0;
	waitpid(pid, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace benchprocess

#endif
