/*
 * stopcleanup.h - the temporaries a host tool writes through, removed when
 * the tool is stopped by a signal (Ctrl-C, kill, a terminal hang-up).
 *
 * A tool writes each output to a temporary and renames it over the target
 * once complete, so the file that was there before stays intact. A stop
 * while it writes would leave the temporary behind; the handler installed
 * here removes every temporary still registered, then ends the tool by the
 * same signal with its default action, so the parent sees the usual status
 * of a stopped program.
 *
 * The handler uses only async-signal-safe calls (unlink, sigaction,
 * sigprocmask, raise) on a registry of fixed capacity. The registry changes
 * only while the stop signals are held (StopHold): a temporary is created
 * and registered, put in place or removed and unregistered, under one hold,
 * so a stop that arrives meanwhile is taken right after it, when the registry
 * names exactly the files that are still the tool's own.
 *
 * A stop signal ignored when the tool started (nohup, a background job of a
 * shell without job control) stays ignored. Single-threaded tools only: the
 * hold is a change of the calling thread's signal mask.
 */
#ifndef TOOLS_COMMON_STOPCLEANUP_H
#define TOOLS_COMMON_STOPCLEANUP_H

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace stopcleanup
{
/* Temporaries a tool has at once: classwright four, crateforge one. */
constexpr std::size_t CNSTStopCleanupCAPACITY = 8;

/* The signals that stop a tool from outside. */
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct structRegistry
{
	/* A path the kernel accepted is shorter than PATH_MAX. */
	char szPath[CNSTStopCleanupCAPACITY][PATH_MAX];
	volatile sig_atomic_t bUsed[CNSTStopCleanupCAPACITY];
};

inline structRegistry theRegistry;

inline sigset_t StopSet()
{
	sigset_t set;
	sigemptyset(&set);
	for (int iSignal : kStopSignals)
		sigaddset(&set, iSignal);
	return set;
}

/* Removes the registered temporaries and ends the process by iSignal. */
inline void OnStop(int iSignal)
{
	for (std::size_t i = 0; i < CNSTStopCleanupCAPACITY; ++i)
		if (theRegistry.bUsed[i])
			unlink(theRegistry.szPath[i]);
	struct sigaction dfl;
	std::memset(&dfl, 0, sizeof dfl);
	dfl.sa_handler = SIG_DFL;
	sigemptyset(&dfl.sa_mask);
	sigaction(iSignal, &dfl, nullptr);
	/* The signal is blocked while its handler runs: let the raised one in. */
	sigset_t set;
	sigemptyset(&set);
	sigaddset(&set, iSignal);
	sigprocmask(SIG_UNBLOCK, &set, nullptr);
	raise(iSignal);
}

/* Installs the handler for every stop signal not ignored at start. While it
 * runs, the other stop signals wait, so one stop cleans up once. */
inline void Install()
{
	struct sigaction act;
	std::memset(&act, 0, sizeof act);
	act.sa_handler = OnStop;
	act.sa_mask = StopSet();
	for (int iSignal : kStopSignals)
	{
		struct sigaction old;
		if (sigaction(iSignal, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
			sigaction(iSignal, &act, nullptr);
	}
}

/* Holds the stop signals for its lifetime; one that arrives meanwhile is
 * taken when the hold ends. Holds nest, and leave errno as the held calls
 * set it, for the caller's message. */
class StopHold
{
public:
	StopHold()
	{
		const sigset_t set = StopSet();
		sigprocmask(SIG_BLOCK, &set, &previous);
	}
	~StopHold()
	{
		const int iErrno = errno;
		sigprocmask(SIG_SETMASK, &previous, nullptr);
		errno = iErrno;
	}
	StopHold(const StopHold &) = delete;
	StopHold &operator=(const StopHold &) = delete;

private:
	sigset_t previous;
};

/* Under a StopHold: szPath is a temporary the handler removes. Returns its
 * slot for Unregister, or -1 when the registry is full or the path too long;
 * a stop then leaves that temporary behind. */
inline int Register(const char *szPath)
{
	const std::size_t uLength = std::strlen(szPath);
	if (uLength >= PATH_MAX)
		return -1;
	for (std::size_t i = 0; i < CNSTStopCleanupCAPACITY; ++i)
		if (!theRegistry.bUsed[i])
		{
			std::memcpy(theRegistry.szPath[i], szPath, uLength + 1);
			theRegistry.bUsed[i] = 1;
			return static_cast<int>(i);
		}
	return -1;
}

/* Under a StopHold, once the temporary is renamed or removed: it is no longer
 * the tool's to remove. */
inline void Unregister(int iSlot)
{
	if (iSlot >= 0 && static_cast<std::size_t>(iSlot) < CNSTStopCleanupCAPACITY)
		theRegistry.bUsed[iSlot] = 0;
}
} // namespace stopcleanup

#endif
