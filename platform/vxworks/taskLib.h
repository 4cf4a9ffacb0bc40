/*
 * taskLib.h - task calls of the VxWorks stand-in.
 *
 * taskDelay blocks the calling thread for a number of system clock ticks
 * (sysClkRateGet() per second). taskDelay(0) gives up the processor once
 * and returns at once, as on the kernel; a negative count is refused with
 * ERROR. In the virtual tick mode (vxsim.h) a delay advances the tick count
 * without sleeping.
 */
#ifndef PLATFORM_VXWORKS_TASKLIB_H
#define PLATFORM_VXWORKS_TASKLIB_H

#include <vxWorks.h>

STATUS taskDelay(int ticks);

#endif
