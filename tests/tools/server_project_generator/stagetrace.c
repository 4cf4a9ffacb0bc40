/*
 * stagetrace.c - a preload library, loaded after filetrace.c, that adds to
 * the same record (FILETRACE_LOG) every temporary a program makes with the
 * mkstemp family, as "t <path>", and every rename, as "r <new>\t<old>", so
 * the tests see a tree written through temporaries in order.
 *
 * With FILETRACE_FAIL_RENAME set, a rename onto exactly that path fails with
 * EIO and changes nothing: the one fault the checks before the renames
 * cannot see, put where a test wants it. With FILETRACE_REPLACE_FOLDER set
 * as well, that rename first finds the folder named there, with all it holds,
 * replaced by a file (as another program might do meanwhile), and then fails
 * as the system makes it fail.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static void Record(const char *line)
{
	const char *log = getenv("FILETRACE_LOG");
	if (log == NULL)
		return;
	/* Raw system calls: the library must not trace its own log. */
	int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
	if (fd < 0)
		return;
	syscall(SYS_write, fd, line, strlen(line));
	syscall(SYS_close, fd);
}

static int Made(int fd, const char *path)
{
	if (fd >= 0)
	{
		char line[8192];
		int n = snprintf(line, sizeof line, "t %s\n", path);
		if (n > 0 && (size_t)n < sizeof line)
			Record(line);
	}
	return fd;
}

static int RemoveEntry(const char *path, const struct stat *st, int kind, struct FTW *ftw)
{
	(void)st;
	(void)ftw;
	return (int)syscall(SYS_unlinkat, AT_FDCWD, path, kind == FTW_DP ? AT_REMOVEDIR : 0);
}

/* The folder FILETRACE_REPLACE_FOLDER names, gone with all it held; an empty
 * file in its place. False when no folder is named. */
static int ReplaceFolder(void)
{
	const char *folder = getenv("FILETRACE_REPLACE_FOLDER");
	if (folder == NULL)
		return 0;
	if (nftw(folder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS) == 0)
	{
		int fd = (int)syscall(SYS_openat, AT_FDCWD, folder, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
		if (fd >= 0)
			syscall(SYS_close, fd);
	}
	return 1;
}

/* Whether the rename onto `to` is refused with EIO: the chosen one, unless
 * it is left to fail by itself on a folder replaced first. */
static int Fails(const char *to)
{
	const char *fail = getenv("FILETRACE_FAIL_RENAME");
	return fail != NULL && to != NULL && strcmp(fail, to) == 0 && !ReplaceFolder();
}

static void Renamed(const char *to, const char *from)
{
	char line[16384];
	int n = snprintf(line, sizeof line, "r %s\t%s\n", to, from);
	if (n > 0 && (size_t)n < sizeof line)
		Record(line);
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int mkstemp(char *tmpl) { return Made(NEXT(mkstemp)(tmpl), tmpl); }
int mkstemp64(char *tmpl) { return Made(NEXT(mkstemp64)(tmpl), tmpl); }
int mkostemp(char *tmpl, int flags) { return Made(NEXT(mkostemp)(tmpl, flags), tmpl); }
int mkostemp64(char *tmpl, int flags) { return Made(NEXT(mkostemp64)(tmpl, flags), tmpl); }
int mkstemps(char *tmpl, int suffixlen) { return Made(NEXT(mkstemps)(tmpl, suffixlen), tmpl); }
int mkostemps(char *tmpl, int suffixlen, int flags) { return Made(NEXT(mkostemps)(tmpl, suffixlen, flags), tmpl); }

int rename(const char *from, const char *to)
{
	if (Fails(to))
	{
		errno = EIO;
		return -1;
	}
	int r = NEXT(rename)(from, to);
	if (r == 0)
		Renamed(to, from);
	return r;
}

int renameat(int fromdir, const char *from, int todir, const char *to)
{
	if (Fails(to))
	{
		errno = EIO;
		return -1;
	}
	int r = NEXT(renameat)(fromdir, from, todir, to);
	if (r == 0)
		Renamed(to, from);
	return r;
}
