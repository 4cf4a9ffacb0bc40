/*
 * vxWorks.h - base vocabulary of the VxWorks stand-in.
 *
 * The target code was written against the VxWorks 5 kernel. On this machine
 * the kernel calls it makes are provided by small POSIX-backed stand-ins in
 * this folder, one header per kernel header name the code includes
 * (vxWorks.h, taskLib.h, semLib.h, msgQLib.h, sysLib.h, tickLib.h, ioLib.h,
 * loadLib.h, moduleLib.h, hostLib.h, pciConfigLib.h). Only what the code
 * relies on is modelled; the stand-in's own test controls (virtual tick
 * clock, module symbol lookup, live tasks) are in vxsim.h.
 *
 * This header holds the status codes, timeout values and scalar names the
 * kernel interfaces use. Target sources that include only kernel and library
 * headers call the C library's calloc, free and exit, which the kernel's
 * headers declared for them: this one brings <stdlib.h>.
 */
#ifndef PLATFORM_VXWORKS_VXWORKS_H
#define PLATFORM_VXWORKS_VXWORKS_H

#include <stdlib.h>

typedef int STATUS;
#ifndef OK
#define OK 0
#endif
#ifndef ERROR
#define ERROR (-1)
#endif

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

/* Timeouts in ticks for the calls that block. */
#define WAIT_FOREVER (-1)
#define NO_WAIT 0

typedef unsigned char UCHAR;
typedef unsigned short USHORT;
typedef unsigned int UINT;
typedef unsigned long ULONG;
typedef unsigned char UINT8;
typedef unsigned short UINT16;
typedef unsigned int UINT32;
typedef signed char INT8;
typedef short INT16;
typedef int INT32;

typedef int (*FUNCPTR)(...);
typedef void (*VOIDFUNCPTR)(...);

#endif
