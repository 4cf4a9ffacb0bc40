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
 * The handler uses only async-signal-safe calls (unlink, rmdir, sigaction,
 * sigprocmask, raise) on registries whose memory is set aside beforehand.
 * A registry changes only while the stop signals are held (StopHold): a
 * temporary is created and registered, put in place or removed and
 * unregistered, under one hold, so a stop that arrives meanwhile is taken
 * right after it, when the registry names exactly the files that are still
 * the tool's own.
 *
 * A tool that builds a whole tree (taskloom: thousands of files and the
 * folders that hold them) registers in the tree registry instead, whose room
 * it reserves before its first entry, when it knows how many it will need:
 * the handler cannot allocate. Its entries are temporaries, which the handler
 * unlinks, and folders the tool made, which it removes if they are empty;
 * both in the reverse order of registration, so whatever was put into a
 * folder goes before the folder, and a folder before the one it was made in.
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

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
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

/* What a tree registry entry names. */
enum enTreeEntryKind : int
{
	ecTreeEntryForgotten = 0, /* put in place, or removed: no longer the tool's */
	ecTreeEntryFile = 1,
	ecTreeEntryDirectory = 2
};

struct structTreeEntry
{
	std::size_t uOffset;				/* of its path in szText */
	volatile sig_atomic_t ecKind; /* an enTreeEntryKind */
};

/* Room reserved once by ReserveTree; the entries in use are the first uCount. */
struct structTreeRegistry
{
	structTreeEntry *ptrEntries;
	std::size_t uCapacity;
	char *szText; /* the paths, each ended by its NUL */
	std::size_t uTextCapacity;
	std::size_t uTextUsed;
	volatile std::size_t uCount;
};

inline structTreeRegistry theTreeRegistry;

/* What RemoveTree could not remove. */
struct structTreeLeft
{
	std::size_t uFiles;
	std::size_t uDirectories;
};

/* Whether a remove failed because nothing is there any more: the entry, or a
 * folder on its way, which may have gone with what it held or been replaced
 * by a file. */
inline bool Gone(int iErrno) { return iErrno == ENOENT || iErrno == ENOTDIR; }

/* Async-signal-safe: unlinks the registered files and removes the registered
 * folders that are empty, last registered first, and forgets them all. A
 * folder that still holds something is left, and so is a file that cannot
 * be unlinked (neither counts when it is already gone). */
inline structTreeLeft RemoveTree()
{
	structTreeLeft left = {0, 0};
	structTreeRegistry &r = theTreeRegistry;
	for (std::size_t i = r.uCount; i-- > 0;)
	{
		const char *szPath = r.szText + r.ptrEntries[i].uOffset;
		const int ecKind = r.ptrEntries[i].ecKind;
		r.ptrEntries[i].ecKind = ecTreeEntryForgotten;
		if (ecKind == ecTreeEntryFile && unlink(szPath) != 0 && !Gone(errno))
			++left.uFiles;
		else if (ecKind == ecTreeEntryDirectory && rmdir(szPath) != 0 && !Gone(errno))
			++left.uDirectories;
	}
	r.uCount = 0;
	r.uTextUsed = 0;
	return left;
}

inline sigset_t StopSet()
{
	sigset_t set;
	sigemptyset(&set);
	for (int iSignal : kStopSignals)
		sigaddset(&set, iSignal);
	return set;
}

/* Removes the registered temporaries and what the tree registry names, and
 * ends the process by iSignal. */
inline void OnStop(int iSignal)
{
	for (std::size_t i = 0; i < CNSTStopCleanupCAPACITY; ++i)
		if (theRegistry.bUsed[i])
			unlink(theRegistry.szPath[i]);
	RemoveTree();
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
 * runs, the other stop signals wait, so one stop cleans up once.
 * A file-size limit (ulimit -f) would kill the tool by SIGXFSZ with its
 * temporaries left; ignored, it makes the write fail with EFBIG instead,
 * which the tool reports and takes back like a full disk. */
inline void Install()
{
	signal(SIGXFSZ, SIG_IGN);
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

/* Before the first tree entry, outside the handler: room for uEntries
 * entries whose paths take uPathBytes characters in all (their NULs not
 * counted). An earlier reservation is given up, with its entries; false when
 * the memory cannot be had. */
inline bool ReserveTree(std::size_t uEntries, std::size_t uPathBytes)
{
	StopHold hold;
	structTreeRegistry &r = theTreeRegistry;
	std::free(r.ptrEntries);
	std::free(r.szText);
	r.ptrEntries = nullptr;
	r.szText = nullptr;
	r.uCapacity = r.uTextCapacity = r.uTextUsed = 0;
	r.uCount = 0;
	auto *ptrEntries = static_cast<structTreeEntry *>(std::calloc(uEntries + 1, sizeof(structTreeEntry)));
	auto *szText = static_cast<char *>(std::malloc(uPathBytes + uEntries + 1));
	if (!ptrEntries || !szText)
	{
		std::free(ptrEntries);
		std::free(szText);
		return false;
	}
	r.ptrEntries = ptrEntries;
	r.uCapacity = uEntries;
	r.szText = szText;
	r.uTextCapacity = uPathBytes + uEntries;
	return true;
}

/* Under a StopHold, right after the file or folder szPath was made: the
 * handler removes it. Returns its entry for ForgetTreeEntry, or -1 when the
 * reserved room is used up (a stop would then leave it behind). */
inline long RegisterTreeEntry(const char *szPath, enTreeEntryKind ecKind)
{
	structTreeRegistry &r = theTreeRegistry;
	const std::size_t uLength = std::strlen(szPath);
	if (r.uCount >= r.uCapacity || r.uTextCapacity - r.uTextUsed < uLength + 1)
		return -1;
	std::memcpy(r.szText + r.uTextUsed, szPath, uLength + 1);
	r.ptrEntries[r.uCount].uOffset = r.uTextUsed;
	r.ptrEntries[r.uCount].ecKind = ecKind;
	r.uTextUsed += uLength + 1;
	/* The entry is whole before the handler may count it. */
	std::atomic_signal_fence(std::memory_order_seq_cst);
	r.uCount = r.uCount + 1;
	return static_cast<long>(r.uCount - 1);
}

inline long RegisterTreeFile(const char *szPath) { return RegisterTreeEntry(szPath, ecTreeEntryFile); }
inline long RegisterTreeDirectory(const char *szPath) { return RegisterTreeEntry(szPath, ecTreeEntryDirectory); }

/* Under a StopHold, once the entry's file is renamed into place: not the
 * handler's to remove any more. */
inline void ForgetTreeEntry(long lEntry)
{
	if (lEntry >= 0 && static_cast<std::size_t>(lEntry) < theTreeRegistry.uCount)
		theTreeRegistry.ptrEntries[lEntry].ecKind = ecTreeEntryForgotten;
}

/* Under a StopHold, once the tree is complete: nothing of it is removed. */
inline void ForgetTree()
{
	theTreeRegistry.uCount = 0;
	theTreeRegistry.uTextUsed = 0;
}
} // namespace stopcleanup

#endif
