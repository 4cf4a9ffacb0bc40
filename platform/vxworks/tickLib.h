/*
 * tickLib.h - tick counter of the VxWorks stand-in.
 *
 * tickGet returns the number of system clock ticks since the clock was first
 * used. In the virtual tick mode (vxsim.h) the count moves only through
 * taskDelay.
 */
#ifndef PLATFORM_VXWORKS_TICKLIB_H
#define PLATFORM_VXWORKS_TICKLIB_H

#include <vxWorks.h>

ULONG tickGet(void);

#endif
