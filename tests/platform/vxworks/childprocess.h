// Runs a program as a child process and collects its standard output and
// exit status; a child that runs longer than a bound is killed, so a test
// never hangs on it.
#ifndef TESTS_PLATFORM_VXWORKS_CHILDPROCESS_H
#define TESTS_PLATFORM_VXWORKS_CHILDPROCESS_H

#include <support/uninterrupted.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace childprocess
{

struct Result
{
	bool bExited = false; /* ended by itself, not killed */
	int status = -1;      /* exit status when bExited */
	std::string output;
};

inline Result Run(const std::vector<std::string> &args, int timeoutSeconds = 60)
{
	Result r;
	int fd[2];
	if (pipe(fd) != 0)
		return r;
	pid_t pid = fork();
	if (pid == 0)
	{
		dup2(fd[1], 1);
		close(fd[0]);
		close(fd[1]);
		std::vector<char *> argv;
		for (const std::string &a : args)
			argv.push_back(const_cast<char *>(a.c_str()));
		argv.push_back(nullptr);
		execv(argv[0], argv.data());
		_exit(127);
	}
	close(fd[1]);
	bool bKilled = false;
	for (int waited = 0;;)
	{
		pollfd p{fd[0], POLLIN, 0};
		int n = uninterrupted::Poll(&p, 1, 100);
		if (n > 0)
		{
			char buffer[4096];
			ssize_t got = uninterrupted::Read(fd[0], buffer, sizeof buffer);
			if (got <= 0)
				break;
			r.output.append(buffer, size_t(got));
			continue;
		}
		waited += 100;
		if (!bKilled && waited > timeoutSeconds * 1000)
		{
			kill(pid, SIGKILL);
			bKilled = true;
		}
	}
	close(fd[0]);
	int status = 0;
	if (uninterrupted::WaitPid(pid, &status, 0) == pid && WIFEXITED(status))
	{
		r.bExited = true;
		r.status = WEXITSTATUS(status);
	}
	return r;
}

} // namespace childprocess

#endif
