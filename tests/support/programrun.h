/*
 * programrun.h - one run of a built program, as a user runs it: its own
 * working directory, standard input from /dev/null, standard output and
 * error captured through files, then its exit status.
 *
 * Options: another environment (TracedEnvironment gives the one that
 * preloads the tests' file-trace library, PreloadedEnvironment one with any
 * preloaded library, such as the write-fault library), another user (a root
 * test that drops its rights), standard output into a file of the caller's,
 * a time limit past which the program is killed and the running test fails,
 * a file-size limit.
 * RunningProgram starts one and leaves it running, for a test that signals it.
 */
#ifndef TESTS_SUPPORT_PROGRAMRUN_H
#define TESTS_SUPPORT_PROGRAMRUN_H

#include <support/testfiles.h>
#include <support/uninterrupted.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace programrun
{

struct structRunOptions
{
	std::string szCaptureDir;						 /* where the .stdout and .stderr files go */
	const std::vector<std::string> *ptrEnv = nullptr; /* nullptr: this process's environment */
	int iUid = -1;									 /* >= 0: run as this user (and group) */
	const char *szStdoutFile = nullptr;				 /* an existing file standard output goes to */
	int iLimitSeconds = 0;							 /* > 0: the longest the program may run */
	long long llFileSizeLimit = -1;					 /* >= 0: the largest file it may write, in bytes,
														as `ulimit -f` sets it */
};

struct structRunResult
{
	int iStatus = -1; /* the exit status, or -1 when the program did not exit normally */
	std::string szOut;
	std::string szErr;
};

/* True once the child pid has ended, within iLimitMs; its status is left to
 * be collected. A kernel without process descriptors is asked every
 * millisecond. */
inline bool EndsWithin(pid_t pid, int iLimitMs)
{
	const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
	if (fd >= 0)
	{
		pollfd ready = {fd, POLLIN, 0};
		const bool bEnded = uninterrupted::Poll(&ready, 1, iLimitMs) > 0;
		close(fd);
		return bEnded;
	}
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(iLimitMs);
	do
	{
		siginfo_t info{};
		if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid)
			return true;
		uninterrupted::Sleep(std::chrono::milliseconds(1));
	} while (std::chrono::steady_clock::now() < deadline);
	return false;
}

/* Waits for pid, at most iSeconds: a program still running then is killed
 * and the running test fails, naming it. True once pid has exited. */
inline bool WaitBounded(pid_t pid, int iSeconds, const std::string &szProgram, int *ptrStatus)
{
	const bool bEnded = EndsWithin(pid, iSeconds * 1000);
	if (!bEnded)
		kill(pid, SIGKILL);
	const bool bWaited = uninterrupted::WaitPid(pid, ptrStatus, 0) == pid;
	if (!bEnded)
		ADD_FAILURE() << szProgram << " did not end within " << iSeconds << " s and was killed";
	return bEnded && bWaited;
}

/* argv[0] is the program's path. */
inline structRunResult Run(std::vector<std::string> argv, const std::string &szWorkDir,
						   const structRunOptions &options)
{
	const std::string szOutPath = options.szCaptureDir + "/.stdout";
	const std::string szErrPath = options.szCaptureDir + "/.stderr";
	std::vector<char *> ptrArgv;
	for (std::string &a : argv)
		ptrArgv.push_back(a.data());
	ptrArgv.push_back(nullptr);
	std::vector<std::string> env = options.ptrEnv ? *options.ptrEnv : std::vector<std::string>();
	std::vector<char *> ptrEnvp;
	for (std::string &e : env)
		ptrEnvp.push_back(e.data());
	ptrEnvp.push_back(nullptr);

	pid_t pid = fork();
	if (pid < 0)
		throw std::runtime_error("fork failed");
	if (pid == 0)
	{
		int in = open("/dev/null", O_RDONLY);
		int out = options.szStdoutFile ? open(options.szStdoutFile, O_WRONLY)
									   : open(szOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		int err = open(szErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
		if (in < 0 || out < 0 || err < 0)
			_exit(127);
		if (options.iUid >= 0 && (setgid(options.iUid) != 0 || setuid(options.iUid) != 0))
			_exit(126);
		if (options.llFileSizeLimit >= 0)
		{
			const struct rlimit limit = {static_cast<rlim_t>(options.llFileSizeLimit),
										 static_cast<rlim_t>(options.llFileSizeLimit)};
			if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
				_exit(126);
		}
		if (chdir(szWorkDir.c_str()) != 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
			_exit(127);
		execve(ptrArgv[0], ptrArgv.data(), options.ptrEnv ? ptrEnvp.data() : environ);
		_exit(127);
	}
	int iWaitStatus = 0;
	bool bWaited = options.iLimitSeconds > 0 ? WaitBounded(pid, options.iLimitSeconds, argv[0], &iWaitStatus)
											 : uninterrupted::WaitPid(pid, &iWaitStatus, 0) == pid;
	structRunResult r;
	r.iStatus = bWaited && WIFEXITED(iWaitStatus) ? WEXITSTATUS(iWaitStatus) : -1;
	namespace fs = std::filesystem;
	r.szOut = fs::exists(szOutPath) ? testfiles::ReadFile(szOutPath) : std::string();
	r.szErr = fs::exists(szErrPath) ? testfiles::ReadFile(szErrPath) : std::string();
	fs::remove(szOutPath);
	fs::remove(szErrPath);
	return r;
}

/* This process's environment with szLibraries (a list joined by ':')
 * preloaded and the settings `vars` ("NAME=value") added. The preloaded
 * libraries come before the sanitizer runtime, which is told not to mind. */
inline std::vector<std::string> PreloadedEnvironment(const std::string &szLibraries,
													 const std::vector<std::string> &vars)
{
	std::vector<std::string> env;
	for (char **e = environ; *e; ++e)
		if (std::string(*e).rfind("LD_PRELOAD=", 0) != 0 && std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0)
			env.push_back(*e);
	env.push_back("LD_PRELOAD=" + szLibraries);
	env.insert(env.end(), vars.begin(), vars.end());
	const char *szAsan = std::getenv("ASAN_OPTIONS");
	env.push_back(std::string("ASAN_OPTIONS=") + (szAsan ? std::string(szAsan) + ":" : "") +
				  "verify_asan_link_order=0");
	return env;
}

/* This process's environment with the file-trace library preloaded, its
 * record going to szTracePath. */
inline std::vector<std::string> TracedEnvironment(const std::string &szTraceLibrary, const std::string &szTracePath)
{
	return PreloadedEnvironment(szTraceLibrary, {"FILETRACE_LOG=" + szTracePath});
}

/*
 * A program started and left running, for a test that signals it while it
 * works: standard input from /dev/null, standard output and error into
 * .stdout and .stderr of the capture directory. The child takes SIGINT,
 * SIGTERM and SIGHUP with their default action and unblocked, whatever the
 * test was started with (a shell without job control starts it with SIGINT
 * ignored), and then ignores those the test names, as nohup would. Every
 * wait is bounded; a program still running when the object goes is killed
 * and reaped, so a failed test leaves no process behind.
 */
class RunningProgram
{
public:
	enum enWaitResult
	{
		ecReady,   /* what was awaited holds, the program still runs */
		ecEnded,   /* the program has ended */
		ecTimedOut /* neither within the bound */
	};

	/* argv[0] is the program's path. */
	RunningProgram(std::vector<std::string> argv, const std::string &szWorkDir, const std::string &szCaptureDir,
				   const std::vector<int> &ignoredSignals = {})
		: szErrPath(szCaptureDir + "/.stderr")
	{
		const std::string szOutPath = szCaptureDir + "/.stdout";
		std::vector<char *> ptrArgv;
		for (std::string &a : argv)
			ptrArgv.push_back(a.data());
		ptrArgv.push_back(nullptr);
		pid = fork();
		if (pid < 0)
			throw std::runtime_error("fork failed");
		if (pid == 0)
		{
			int in = open("/dev/null", O_RDONLY);
			int out = open(szOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
			int err = open(szErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
			if (in < 0 || out < 0 || err < 0 || chdir(szWorkDir.c_str()) != 0 || dup2(in, 0) < 0 ||
				dup2(out, 1) < 0 || dup2(err, 2) < 0)
				_exit(127);
			StopSignalsByDefault(ignoredSignals);
			execv(ptrArgv[0], ptrArgv.data());
			_exit(127);
		}
	}
	~RunningProgram()
	{
		if (bEnded)
			return;
		kill(pid, SIGKILL);
		uninterrupted::WaitPid(pid, &iWaitStatus, 0);
	}
	RunningProgram(const RunningProgram &) = delete;
	RunningProgram &operator=(const RunningProgram &) = delete;

	bool Signal(int iSignal) const { return kill(pid, iSignal) == 0; }

	/* Waits at most `limit`, looking every few milliseconds, until fnReady()
	 * holds while the program runs, or until the program has ended. */
	template <typename Ready> enWaitResult WaitFor(std::chrono::milliseconds limit, Ready fnReady)
	{
		const auto deadline = std::chrono::steady_clock::now() + limit;
		for (;;)
		{
			if (Ended())
				return ecEnded;
			if (fnReady())
				return ecReady;
			if (std::chrono::steady_clock::now() >= deadline)
				return ecTimedOut;
			std::this_thread::sleep_for(std::chrono::milliseconds(2));
		}
	}

	/* Waits at most `limit` for the end; true once the program has ended. */
	bool WaitEnd(std::chrono::milliseconds limit)
	{
		return WaitFor(limit, [] { return false; }) == ecEnded;
	}

	/* Once ended: how, as waitpid tells it. */
	int WaitStatus() const { return iWaitStatus; }
	bool EndedBy(int iSignal) const { return bEnded && WIFSIGNALED(iWaitStatus) && WTERMSIG(iWaitStatus) == iSignal; }

	/* How the program stands, for a failure message. */
	std::string Describe() const
	{
		if (!bEnded)
			return "still runs";
		if (WIFEXITED(iWaitStatus))
			return "exited with status " + std::to_string(WEXITSTATUS(iWaitStatus));
		if (WIFSIGNALED(iWaitStatus))
			return "was ended by signal " + std::to_string(WTERMSIG(iWaitStatus)) + " (" +
				   strsignal(WTERMSIG(iWaitStatus)) + ")";
		return "ended with wait status " + std::to_string(iWaitStatus);
	}

	/* What it wrote to standard error so far. */
	std::string Stderr() const { return testfiles::ReadFile(szErrPath); }

private:
	bool Ended()
	{
		if (!bEnded && uninterrupted::WaitPid(pid, &iWaitStatus, WNOHANG) == pid)
			bEnded = true;
		return bEnded;
	}

	/* In the child, before exec: only async-signal-safe calls. */
	static void StopSignalsByDefault(const std::vector<int> &ignoredSignals)
	{
		struct sigaction act;
		memset(&act, 0, sizeof act);
		sigemptyset(&act.sa_mask);
		sigset_t set;
		sigemptyset(&set);
		for (int iSignal : {SIGINT, SIGTERM, SIGHUP})
		{
			act.sa_handler = SIG_DFL;
			for (int iIgnored : ignoredSignals)
				if (iIgnored == iSignal)
					act.sa_handler = SIG_IGN;
			sigaction(iSignal, &act, nullptr);
			sigaddset(&set, iSignal);
		}
		sigprocmask(SIG_UNBLOCK, &set, nullptr);
	}

	std::string szErrPath;
	pid_t pid = -1;
	int iWaitStatus = 0;
	bool bEnded = false;
};

} // namespace programrun

#endif
