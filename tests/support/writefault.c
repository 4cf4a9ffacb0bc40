/*
 * writefault.c - a preload library that makes chosen writes and closes of a
 * program fail, the way a user meets them: a disk full for one write while
 * the others succeed, a network file system or a quota that reports at
 * close a write it could not complete.
 *
 *   WRITEFAULT_PATH   a pattern (fnmatch, as the shell's, '*' crossing '/')
 *                     of the files whose writes and closes count; the file
 *                     of a descriptor is the path /proc/self/fd shows
 *   WRITEFAULT_WRITE  N: the Nth write or pwrite to such a file (from 1)
 *                     fails with ENOSPC and writes nothing; every other
 *                     write goes through
 *   WRITEFAULT_CLOSE  N: the Nth close of such a file closes it, as close
 *                     always does, and reports EIO
 *
 * Only calls through write, pwrite and close are seen: a program that
 * writes through stdio is reached by a real full disk instead.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fnmatch.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

static long lWrites; /* to matching files so far */
static long lCloses;

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

/* The Nth call named by the setting szVar, or 0. */
static long Chosen(const char *szVar)
{
	const char *szValue = getenv(szVar);
	return szValue ? strtol(szValue, NULL, 10) : 0;
}

static int Matches(int fd)
{
	const char *szPattern = getenv("WRITEFAULT_PATH");
	if (szPattern == NULL)
		return 0;
	char szLink[64], szPath[4096];
	snprintf(szLink, sizeof szLink, "/proc/self/fd/%d", fd);
	ssize_t n = readlink(szLink, szPath, sizeof szPath - 1);
	if (n <= 0)
		return 0;
	szPath[n] = '\0';
	return fnmatch(szPattern, szPath, 0) == 0;
}

/* Whether this write is the one that fails (errno is then set); counts it. */
static int WriteFails(int fd)
{
	const long lChosen = Chosen("WRITEFAULT_WRITE");
	if (lChosen <= 0 || !Matches(fd) || ++lWrites != lChosen)
		return 0;
	errno = ENOSPC;
	return 1;
}

ssize_t write(int fd, const void *ptrData, size_t uCount)
{
	return WriteFails(fd) ? -1 : NEXT(write)(fd, ptrData, uCount);
}

ssize_t pwrite(int fd, const void *ptrData, size_t uCount, off_t lOffset)
{
	return WriteFails(fd) ? -1 : NEXT(pwrite)(fd, ptrData, uCount, lOffset);
}

ssize_t pwrite64(int fd, const void *ptrData, size_t uCount, off64_t lOffset)
{
	return WriteFails(fd) ? -1 : NEXT(pwrite64)(fd, ptrData, uCount, lOffset);
}

int close(int fd)
{
	const long lChosen = Chosen("WRITEFAULT_CLOSE");
	const int bCounts = lChosen > 0 && Matches(fd);
	const int iResult = NEXT(close)(fd);
	if (iResult == 0 && bCounts && ++lCloses == lChosen)
	{
		errno = EIO;
		return -1;
	}
	return iResult;
}
