/*
 * ioLib.h - file descriptor I/O of the VxWorks stand-in.
 *
 * The kernel's open(name, flags, mode), close, read and write have the
 * POSIX meanings the target code relies on, so they are the host's own.
 */
#ifndef PLATFORM_VXWORKS_IOLIB_H
#define PLATFORM_VXWORKS_IOLIB_H

#include <vxWorks.h>

#include <fcntl.h>
#include <unistd.h>

#endif
