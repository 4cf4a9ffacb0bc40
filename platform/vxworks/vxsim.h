/*
 * vxsim.h - controls of the VxWorks stand-in that the kernel does not have.
 *
 * Tests use them to run code that waits for many ticks without waiting, and
 * to look into loaded modules.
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

} // namespace vxsim

#endif
