/*
 * vxsim.h - controls of the VxWorks stand-in that the kernel does not have.
 *
 * Tests use them to run code that waits for many ticks without waiting, to
 * look into loaded modules and to wait for spawned tasks.
 */
#ifndef PLATFORM_VXWORKS_VXSIM_H
#define PLATFORM_VXWORKS_VXSIM_H

#include <moduleLib.h>

namespace vxsim
{

/* Virtual tick mode: while on, taskDelay(n) adds n to the tick count and
 * only yields; the count moves through nothing else. Switching the mode
 * keeps the count monotonic. Off at start. */
void SetVirtualTicks(bool bOn);
bool VirtualTicks();

/* Number of taskDelay calls made so far (any count, both modes). */
unsigned long TaskDelayCalls();

/* Address of `name` in a module loaded by loadModule, or nullptr. */
void *ModuleSymbol(MODULE_ID module, const char *name);

/* Spawned tasks that have not yet returned from their entry. */
unsigned LiveTasks();

/* Waits until no spawned task lives (what the exit hook of taskLib.h does);
 * with a tick count, at most that long: false when tasks still live. */
void WaitForTasks();
bool WaitForTasks(int ticks);

} // namespace vxsim

#endif
