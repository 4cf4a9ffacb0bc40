/*
 * filetrace.c - a preload library that records, in order, every directory a
 * program makes and every file it opens for writing, and every change of its
 * working directory, as lines "d <path>", "f <path>", "c <path>" in the file
 * named by FILETRACE_LOG. The tests load it into taskloom with LD_PRELOAD to
 * see the order in which the tree is really created.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

static void Record(char kind, const char *path)
{
	const char *log = getenv("FILETRACE_LOG");
	if (log == NULL || path == NULL)
		return;
	/* Raw system calls: the library must not trace its own log. */
	int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
	if (fd < 0)
		return;
	char line[8192];
	int n = snprintf(line, sizeof line, "%c %s\n", kind, path);
	if (n > 0 && (size_t)n < sizeof line)
		syscall(SYS_write, fd, line, (size_t)n);
	syscall(SYS_close, fd);
}

static int Writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

static int WritesMode(const char *mode) { return mode != NULL && strpbrk(mode, "wa+") != NULL; }

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int mkdir(const char *path, mode_t mode)
{
	Record('d', path);
	return NEXT(mkdir)(path, mode);
}

int open(const char *path, int flags, ...)
{
	va_list ap;
	va_start(ap, flags);
	mode_t mode = (mode_t)va_arg(ap, int);
	va_end(ap);
	if (Writes(flags))
		Record('f', path);
	return NEXT(open)(path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
	va_list ap;
	va_start(ap, flags);
	mode_t mode = (mode_t)va_arg(ap, int);
	va_end(ap);
	if (Writes(flags))
		Record('f', path);
	return NEXT(open64)(path, flags, mode);
}

int openat(int dirfd, const char *path, int flags, ...)
{
	va_list ap;
	va_start(ap, flags);
	mode_t mode = (mode_t)va_arg(ap, int);
	va_end(ap);
	if (Writes(flags))
		Record('f', path);
	return NEXT(openat)(dirfd, path, flags, mode);
}

int creat(const char *path, mode_t mode)
{
	Record('f', path);
	return NEXT(creat)(path, mode);
}

FILE *fopen(const char *path, const char *mode)
{
	if (WritesMode(mode))
		Record('f', path);
	return NEXT(fopen)(path, mode);
}

FILE *fopen64(const char *path, const char *mode)
{
	if (WritesMode(mode))
		Record('f', path);
	return NEXT(fopen64)(path, mode);
}

int chdir(const char *path)
{
	Record('c', path);
	return NEXT(chdir)(path);
}

int fchdir(int fd)
{
	Record('c', "<descriptor>");
	return NEXT(fchdir)(fd);
}
