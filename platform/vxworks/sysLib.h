/*
 * sysLib.h - board support calls of the VxWorks stand-in.
 *
 * The system clock runs at 60 ticks per second, the kernel's default rate.
 */
#ifndef PLATFORM_VXWORKS_SYSLIB_H
#define PLATFORM_VXWORKS_SYSLIB_H

#include <vxWorks.h>

int sysClkRateGet(void);

#endif
