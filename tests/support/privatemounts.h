/*
 * privatemounts.h - mounts that only a test's own programs see: a small
 * tmpfs to fill up, a folder bound read-only. The generators' tests share
 * it to run them on a disk that fills up.
 *
 * A holder process is forked into a mount namespace of its own with every
 * mount private (as root; otherwise in a user namespace of its own as well,
 * as `unshare -Urm` does), and waits there until the test lets it go. Mounts
 * are made, and programs run, by children that join its namespace; the test
 * reaches the files there through /proc/<holder>/root. When the holder ends
 * (the object goes, or the test process dies and the holder's pipe closes)
 * the namespace goes with every mount in it: nothing stays mounted.
 */
#ifndef TESTS_SUPPORT_PRIVATEMOUNTS_H
#define TESTS_SUPPORT_PRIVATEMOUNTS_H

#include <support/programrun.h>
#include <support/uninterrupted.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace privatemounts
{

class PrivateMounts
{
public:
	PrivateMounts()
	{
		int ready[2], hold[2];
		if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0)
		{
			szWhy = std::string("pipe: ") + std::strerror(errno);
			return;
		}
		pid = fork();
		if (pid == 0)
		{
			close(ready[0]);
			close(hold[1]);
			char szAnswer[512];
			const bool bEntered = Enter(szAnswer, sizeof szAnswer);
			if (write(ready[1], szAnswer, std::strlen(szAnswer)) < 0)
				_exit(1);
			close(ready[1]);
			if (!bEntered)
				_exit(1);
			/* Until the test lets go: its end of the pipe closes. */
			for (char c;;)
			{
				const ssize_t n = read(hold[0], &c, 1);
				if (n == 0 || (n < 0 && errno != EINTR))
					break;
			}
			_exit(0);
		}
		close(ready[1]);
		close(hold[0]);
		iHoldFd = hold[1];
		if (pid < 0)
		{
			szWhy = std::string("fork: ") + std::strerror(errno);
			close(ready[0]);
			return;
		}
		std::string szAnswer;
		char buffer[512];
		for (ssize_t n; (n = uninterrupted::Read(ready[0], buffer, sizeof buffer)) > 0;)
			szAnswer.append(buffer, static_cast<std::size_t>(n));
		close(ready[0]);
		if (szAnswer != "root" && szAnswer != "user")
		{
			szWhy = szAnswer.empty() ? "the namespace holder ended at once" : szAnswer;
			return;
		}
		const std::string szNs = "/proc/" + std::to_string(pid) + "/ns/";
		if (szAnswer == "user")
			iUserNsFd = open((szNs + "user").c_str(), O_RDONLY | O_CLOEXEC);
		iMountNsFd = open((szNs + "mnt").c_str(), O_RDONLY | O_CLOEXEC);
		if (iMountNsFd < 0 || (szAnswer == "user" && iUserNsFd < 0))
			szWhy = "cannot open " + szNs + ": " + std::strerror(errno);
	}

	~PrivateMounts()
	{
		for (int fd : {iMountNsFd, iUserNsFd, iHoldFd})
			if (fd >= 0)
				close(fd);
		if (pid > 0)
		{
			int iStatus;
			uninterrupted::WaitPid(pid, &iStatus, 0);
		}
	}
	PrivateMounts(const PrivateMounts &) = delete;
	PrivateMounts &operator=(const PrivateMounts &) = delete;

	/* Empty once the namespace is there; otherwise why there is none. */
	const std::string &Why() const { return szWhy; }
	bool Ready() const { return szWhy.empty(); }

	/* szPath (absolute) as the namespace sees it, reached from outside. */
	std::string View(const std::string &szPath) const { return "/proc/" + std::to_string(pid) + "/root" + szPath; }

	/* fn() in a child that joined the namespace: its result as exit status,
	 * -1 when it did not end normally within iLimitSeconds. */
	int Within(const std::function<int()> &fn, int iLimitSeconds = 60) const
	{
		pid_t child = fork();
		if (child == 0)
			_exit(Join() ? fn() : 125);
		int iStatus = 0;
		if (child < 0 || !programrun::WaitBounded(child, iLimitSeconds, "a child in the mount namespace", &iStatus))
			return -1;
		return WIFEXITED(iStatus) ? WEXITSTATUS(iStatus) : -1;
	}

	/* A tmpfs of uBytes over the folder szDir; empty, or why it failed. */
	std::string MountTmpfs(const std::string &szDir, std::size_t uBytes) const
	{
		const std::string szOptions = "size=" + std::to_string(uBytes) + ",mode=0755";
		return Outcome("mount a tmpfs on " + szDir, Within([&] {
						   return mount("tmpfs", szDir.c_str(), "tmpfs", 0, szOptions.c_str()) == 0 ? 0 : errno;
					   }));
	}

	/* The folder szDir bound read-only onto itself; empty, or why it failed. */
	std::string BindReadOnly(const std::string &szDir) const
	{
		return Outcome("bind " + szDir + " read-only", Within([&] {
						   struct statvfs st;
						   if (statvfs(szDir.c_str(), &st) != 0 ||
							   mount(szDir.c_str(), szDir.c_str(), nullptr, MS_BIND, nullptr) != 0)
							   return errno;
						   /* A user namespace may not drop the flags the mount had. */
						   unsigned long ulFlags = MS_REMOUNT | MS_BIND | MS_RDONLY;
						   if (st.f_flag & ST_NOSUID)
							   ulFlags |= MS_NOSUID;
						   if (st.f_flag & ST_NODEV)
							   ulFlags |= MS_NODEV;
						   if (st.f_flag & ST_NOEXEC)
							   ulFlags |= MS_NOEXEC;
						   return mount(nullptr, szDir.c_str(), nullptr, ulFlags, nullptr) == 0 ? 0 : errno;
					   }));
	}

	/* Runs argv (argv[0] the program's path) in the namespace in szWorkDir,
	 * with the environment *ptrEnv (this one's when null), standard input
	 * from /dev/null, output and error into the given files; the exit status,
	 * or -1. */
	int Run(const std::vector<std::string> &argv, const std::vector<std::string> *ptrEnv,
			const std::string &szWorkDir, const std::string &szOut, const std::string &szErr,
			int iLimitSeconds) const
	{
		std::vector<std::string> args = argv, env = ptrEnv ? *ptrEnv : std::vector<std::string>();
		std::vector<char *> ptrArgv, ptrEnvp;
		for (std::string &a : args)
			ptrArgv.push_back(a.data());
		ptrArgv.push_back(nullptr);
		for (std::string &e : env)
			ptrEnvp.push_back(e.data());
		ptrEnvp.push_back(nullptr);
		return Within(
			[&] {
				int in = open("/dev/null", O_RDONLY);
				int out = open(szOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
				int err = open(szErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
				if (in < 0 || out < 0 || err < 0 || chdir(szWorkDir.c_str()) != 0 || dup2(in, 0) < 0 ||
					dup2(out, 1) < 0 || dup2(err, 2) < 0)
					return 127;
				execve(ptrArgv[0], ptrArgv.data(), ptrEnv ? ptrEnvp.data() : environ);
				return 127;
			},
			iLimitSeconds);
	}

	/* The same with standard output and error captured through files in
	 * szCaptureDir (outside any mount of the test's), which are then removed. */
	programrun::structRunResult RunCaptured(const std::vector<std::string> &argv,
											const std::vector<std::string> *ptrEnv, const std::string &szWorkDir,
											const std::string &szCaptureDir, int iLimitSeconds) const
	{
		const std::string szOut = szCaptureDir + "/.stdout", szErr = szCaptureDir + "/.stderr";
		programrun::structRunResult r;
		r.iStatus = Run(argv, ptrEnv, szWorkDir, szOut, szErr, iLimitSeconds);
		for (auto [szPath, ptrText] : {std::pair{&szOut, &r.szOut}, std::pair{&szErr, &r.szErr}})
		{
			if (access(szPath->c_str(), F_OK) == 0)
				*ptrText = testfiles::ReadFile(*szPath);
			unlink(szPath->c_str());
		}
		return r;
	}

private:
	/* In the holder: a mount namespace of its own, every mount private. */
	static bool Enter(char *szAnswer, std::size_t uSize)
	{
		const char *szKind = "root";
		if (unshare(CLONE_NEWNS) != 0)
		{
			const int iRootError = errno;
			const uid_t uid = getuid();
			const gid_t gid = getgid();
			if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
			{
				std::snprintf(szAnswer, uSize, "no private mount namespace: unshare(CLONE_NEWNS): %s; "
											   "unshare(CLONE_NEWUSER | CLONE_NEWNS): %s",
							  std::strerror(iRootError), std::strerror(errno));
				return false;
			}
			char szMap[64];
			std::snprintf(szMap, sizeof szMap, "0 %u 1", static_cast<unsigned>(uid));
			bool bMapped = WriteProc("/proc/self/uid_map", szMap) && WriteProc("/proc/self/setgroups", "deny");
			std::snprintf(szMap, sizeof szMap, "0 %u 1", static_cast<unsigned>(gid));
			if (!bMapped || !WriteProc("/proc/self/gid_map", szMap))
			{
				std::snprintf(szAnswer, uSize, "cannot map the user namespace: %s", std::strerror(errno));
				return false;
			}
			szKind = "user";
		}
		if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
		{
			std::snprintf(szAnswer, uSize, "cannot make the mounts private: %s", std::strerror(errno));
			return false;
		}
		std::snprintf(szAnswer, uSize, "%s", szKind);
		return true;
	}

	static bool WriteProc(const char *szPath, const char *szText)
	{
		int fd = open(szPath, O_WRONLY | O_CLOEXEC);
		if (fd < 0)
			return false;
		const bool bOk = write(fd, szText, std::strlen(szText)) == static_cast<ssize_t>(std::strlen(szText));
		close(fd);
		return bOk;
	}

	/* In a child: joins the holder's namespaces (the user one first). */
	bool Join() const
	{
		if (iUserNsFd >= 0 && setns(iUserNsFd, CLONE_NEWUSER) != 0)
			return false;
		return setns(iMountNsFd, CLONE_NEWNS) == 0;
	}

	static std::string Outcome(const std::string &szWhat, int iResult)
	{
		if (iResult == 0)
			return std::string();
		return "cannot " + szWhat + ": " +
			   (iResult == 125 ? std::string("cannot join the namespace")
			   : iResult < 0   ? std::string("the child did not end")
							   : std::string(std::strerror(iResult)));
	}

	pid_t pid = -1;
	int iHoldFd = -1;
	int iMountNsFd = -1;
	int iUserNsFd = -1;
	std::string szWhy;
};

/* Free pages of the file system that holds path (a tmpfs allots whole
 * pages). */
inline std::size_t FreePages(const std::string &szPath)
{
	struct statvfs st;
	EXPECT_EQ(statvfs(szPath.c_str(), &st), 0) << szPath << ": " << std::strerror(errno);
	return static_cast<std::size_t>(st.f_bavail) * st.f_frsize / static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

/* The pages a file of uBytes takes there. */
inline std::size_t PagesOf(std::size_t uBytes)
{
	const std::size_t uPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
	return (uBytes + uPage - 1) / uPage;
}

/* The file szFiller, made to leave exactly uLeft pages of its file system
 * free. */
inline void FillUpTo(const std::string &szFiller, std::size_t uLeft)
{
	const std::size_t uPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
	const std::string szDir = szFiller.substr(0, szFiller.find_last_of('/'));
	const std::size_t uFree = FreePages(szDir);
	ASSERT_GT(uFree, uLeft) << "the file system of " << szDir << " is too small";
	testfiles::WriteFile(szFiller, std::string((uFree - uLeft) * uPage, 'f'));
	ASSERT_EQ(FreePages(szDir), uLeft) << "the filler left another room than asked";
}

} // namespace privatemounts

#endif
