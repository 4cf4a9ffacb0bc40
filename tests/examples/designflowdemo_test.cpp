// The whole design flow demo (examples/designflowdemo) run as ./run-demo runs
// it, against this build: every step, the verdict, and no process left
// behind, also when it is interrupted part-way or stops at a failing step.
#include <support/testfiles.h>
#include <support/uninterrupted.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

/* The processes whose parent is this one. */
std::vector<pid_t> Children()
{
	std::vector<pid_t> theChildren;
	DIR *ptrProc = opendir("/proc");
	if (ptrProc == nullptr)
		return theChildren;
	const std::string szParent = std::to_string(getpid());
	while (dirent *ptrEntry = readdir(ptrProc))
	{
		if (ptrEntry->d_name[0] < '1' || ptrEntry->d_name[0] > '9')
			continue;
		/* pid (comm) state ppid ...: the name may hold spaces and parentheses.
		 * A process that goes meanwhile fails the open or the read (ESRCH):
		 * plain calls, which throw nothing. */
		const std::string szStat = "/proc/" + std::string(ptrEntry->d_name) + "/stat";
		int fd = open(szStat.c_str(), O_RDONLY | O_CLOEXEC);
		if (fd < 0)
			continue;
		char szBuffer[1024];
		ssize_t n = uninterrupted::Read(fd, szBuffer, sizeof szBuffer);
		close(fd);
		const std::string s(szBuffer, n > 0 ? static_cast<size_t>(n) : 0);
		size_t at = s.rfind(')');
		if (at != std::string::npos && at + 4 < s.size() && s.compare(at + 4, szParent.size() + 1, szParent + " ") == 0)
			theChildren.push_back(static_cast<pid_t>(std::stol(ptrEntry->d_name)));
	}
	closedir(ptrProc);
	return theChildren;
}

/* The demo as a process of its own, its output (both streams) in a file.
 * This process takes in whatever the demo leaves running when it ends (each
 * of its programs runs in a session of its own), so that a demo the test
 * had to kill leaves nothing behind. */
class Demo
{
public:
	Demo(const std::vector<std::string> &theArgs, const std::string &szOutput, const std::string &szPathFirst = "")
		: szOutput(szOutput)
	{
		prctl(PR_SET_CHILD_SUBREAPER, 1);
		std::string szPath = szPathFirst.empty() ? "" : szPathFirst + ":" + (getenv("PATH") ? getenv("PATH") : "");
		std::vector<std::string> theArgv = {DESIGNFLOWDEMO_SCRIPT};
		theArgv.insert(theArgv.end(), theArgs.begin(), theArgs.end());
		std::vector<char *> ptrArgv;
		for (std::string &a : theArgv)
			ptrArgv.push_back(&a[0]);
		ptrArgv.push_back(nullptr);
		pid = fork();
		if (pid == 0)
		{
			int fd = open(szOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
			int in = open("/dev/null", O_RDONLY);
			if (fd < 0 || in < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0 || dup2(in, 0) < 0)
				_exit(126);
			if (!szPath.empty())
				setenv("PATH", szPath.c_str(), 1);
			/* As from a terminal: a test run in the background by a shell
			 * without job control inherits SIGINT ignored, and bash cannot
			 * trap a signal it was started with ignored. */
			sigset_t theInterrupt;
			sigemptyset(&theInterrupt);
			sigaddset(&theInterrupt, SIGINT);
			sigprocmask(SIG_UNBLOCK, &theInterrupt, nullptr);
			signal(SIGINT, SIG_DFL);
			execv(ptrArgv[0], ptrArgv.data());
			_exit(127);
		}
	}
	/* A demo still running is asked to stop (it stops what it started),
	 * then killed; whatever it left is killed too. */
	~Demo()
	{
		if (pid > 0)
		{
			kill(pid, SIGTERM);
			if (Wait(30) == nStillRunning)
			{
				kill(pid, SIGKILL);
				uninterrupted::WaitPid(pid, nullptr, 0);
			}
		}
		for (int nRound = 0; nRound < 100; ++nRound)
		{
			std::vector<pid_t> theLeft = Children();
			if (theLeft.empty())
				break;
			for (pid_t p : theLeft)
				kill(p, SIGKILL);
			for (pid_t p : theLeft)
				uninterrupted::WaitPid(p, nullptr, 0);
		}
	}

	/* Wait's value while the demo runs. */
	static constexpr int nStillRunning = -2;

	std::string Output() const
	{
		std::error_code ec;
		return std::filesystem::exists(szOutput, ec) ? testfiles::ReadFile(szOutput) : std::string();
	}

	/* Waits (bounded) until the output holds szText. */
	bool WaitFor(const std::string &szText, int iSeconds)
	{
		for (int i = 0; i < iSeconds * 10; ++i)
		{
			if (Output().find(szText) != std::string::npos)
				return true;
			if (Exited())
				return Output().find(szText) != std::string::npos;
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		}
		return false;
	}

	/* Waits (bounded) for the demo to end; its exit status, -1 after a
	 * signal, nStillRunning when it has not ended. */
	int Wait(int iSeconds)
	{
		for (int i = 0; i < iSeconds * 10 && !Exited(); ++i)
			std::this_thread::sleep_for(std::chrono::milliseconds(100));
		return Exited() ? iStatus : nStillRunning;
	}

	void Interrupt() { kill(pid, SIGINT); }

private:
	bool Exited()
	{
		if (pid <= 0)
			return true;
		int status = 0;
		if (waitpid(pid, &status, WNOHANG) != pid)
			return false;
		pid = -1;
		iStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		return true;
	}

	std::string szOutput;
	pid_t pid = -1;
	int iStatus = -1;
};

std::string LastLine(const std::string &szText)
{
	std::string s = szText;
	while (!s.empty() && s.back() == '\n')
		s.pop_back();
	size_t at = s.rfind('\n');
	return at == std::string::npos ? s : s.substr(at + 1);
}

/* True when the process the demo recorded in its pid file is gone. */
bool ServerGone(const std::string &szDemo)
{
	std::string szPid = testfiles::ReadFile(szDemo + "/board/server.pid");
	pid_t pid = static_cast<pid_t>(std::stol(szPid));
	/* The demo reaped it, so a live pid here would be another process's. */
	return kill(pid, 0) != 0 && errno == ESRCH;
}

class DesignFlowDemo : public testfiles::TempDirTest
{
protected:
	std::string Demo_() const { return Path("demo"); }
};

TEST_F(DesignFlowDemo, RunsTheWholeRoadAndEndsWithAPassingVerdict)
{
	Demo demo({TAV_BUILD_DIR, Demo_()}, Path("output.txt"));
	int iStatus = demo.Wait(600);
	std::string szOutput = demo.Output();
	ASSERT_NE(iStatus, Demo::nStillRunning) << "the demo did not end within 600 s:\n" << szOutput;
	EXPECT_EQ(iStatus, 0) << szOutput;
	EXPECT_EQ(LastLine(szOutput).rfind("Verdict: PASS - the whole design flow worked", 0), 0u) << szOutput;
	const char *steps[] = {
		"\n1. taskloom writes the corvale server project",
		"\n2. classwright writes the engine device class",
		"\n3. The fresh project compared byte for byte with the committed one",
		"\n4. The fresh sources, completed as the project's user completes them, compiled into the target server",
		"\n5. The payload demo: crateforge packs",
		"     Both configurations succeeded.\n",
		"\n6. The target server starts on the simulated board",
		"\n7. Octave calls corvale_mexgateway and gets its vector back",
		"   Octave sent 1024 numbers and got the same 1024 back, bit for bit",
		"\n8. tavconfigure reconfigures the FPGA over TCP",
		"   the 16400 bytes it received equal payloads/design.img\n",
		"\n9. Octave's next call is served by the respawned server",
		"   Octave sent 4096 numbers and got the same 4096 back, bit for bit",
		"\n10. Stopping the target server",
	};
	size_t at = 0;
	for (const char *szStep : steps)
	{
		size_t found = szOutput.find(szStep, at);
		EXPECT_NE(found, std::string::npos) << "missing or out of order: " << szStep << "\n" << szOutput;
		if (found != std::string::npos)
			at = found;
	}
	EXPECT_EQ(szOutput.find("DIFFERENT"), std::string::npos);
	EXPECT_TRUE(std::filesystem::is_regular_file(Demo_() + "/compiled/corvale_serverapplication_vx"));
	EXPECT_TRUE(ServerGone(Demo_()));
}

TEST_F(DesignFlowDemo, AnInterruptStopsTheServerItStarted)
{
	Demo demo({TAV_BUILD_DIR, Demo_()}, Path("output.txt"));
	ASSERT_TRUE(demo.WaitFor("\n7. Octave calls corvale_mexgateway", 600)) << demo.Output();
	demo.Interrupt();
	int iStatus = demo.Wait(120);
	std::string szOutput = demo.Output();
	ASSERT_NE(iStatus, Demo::nStillRunning) << "the demo did not end within 120 s of the interrupt:\n" << szOutput;
	EXPECT_EQ(iStatus, 130) << szOutput;
	EXPECT_EQ(LastLine(szOutput).rfind("Verdict: STOPPED at step 7", 0), 0u) << szOutput;
	EXPECT_TRUE(ServerGone(Demo_()));
}

TEST_F(DesignFlowDemo, AFailingStepStopsTheServerItStarted)
{
	/* An Octave that fails every call, found first on the path. */
	std::filesystem::create_directory(Path("bin"));
	testfiles::WriteFile(Path("bin/octave-cli"), std::string("#!/bin/sh\necho 'error: no Octave here' >&2\nexit 3\n"));
	std::filesystem::permissions(Path("bin/octave-cli"), std::filesystem::perms::owner_all);
	Demo demo({TAV_BUILD_DIR, Demo_()}, Path("output.txt"), Path("bin"));
	int iStatus = demo.Wait(600);
	std::string szOutput = demo.Output();
	ASSERT_NE(iStatus, Demo::nStillRunning) << "the demo did not end within 600 s:\n" << szOutput;
	EXPECT_EQ(iStatus, 1) << szOutput;
	EXPECT_EQ(LastLine(szOutput).rfind("Verdict: FAILED at step 7 (Octave calls corvale_mexgateway and gets its vector back): "
									   "Octave's call failed",
									   0),
			  0u)
		<< szOutput;
	EXPECT_NE(szOutput.find("error: no Octave here"), std::string::npos) << "the log's end is shown";
	EXPECT_TRUE(ServerGone(Demo_()));
}

TEST_F(DesignFlowDemo, ABuildWithoutTheProgramsFailsWithAVerdict)
{
	std::filesystem::create_directory(Path("emptybuild"));
	Demo demo({Path("emptybuild"), Demo_()}, Path("output.txt"));
	int iStatus = demo.Wait(60);
	std::string szOutput = demo.Output();
	ASSERT_NE(iStatus, Demo::nStillRunning) << "the demo did not end within 60 s:\n" << szOutput;
	EXPECT_EQ(iStatus, 1) << szOutput;
	std::string szLast = LastLine(szOutput);
	EXPECT_EQ(szLast.rfind("Verdict: FAILED before the first step: ", 0), 0u) << szOutput;
	EXPECT_NE(szLast.find("/tools/server_project_generator/taskloom is missing"), std::string::npos) << szLast;
}

TEST_F(DesignFlowDemo, LeavesAFolderItDidNotMakeAlone)
{
	std::filesystem::create_directory(Demo_());
	testfiles::WriteFile(Demo_() + "/notes.txt", std::string("mine\n"));
	Demo demo({TAV_BUILD_DIR, Demo_()}, Path("output.txt"));
	const int iStatus = demo.Wait(60);
	ASSERT_NE(iStatus, Demo::nStillRunning) << "the demo did not end within 60 s:\n" << demo.Output();
	EXPECT_EQ(iStatus, 2);
	EXPECT_NE(demo.Output().find("is not a folder an earlier demo made; not touched"), std::string::npos)
		<< demo.Output();
	EXPECT_EQ(testfiles::ReadFile(Demo_() + "/notes.txt"), "mine\n");
}

} // namespace
