// Linked into the generated host programs that the tests run.
//
// Their console output is read from a file while they run, and the endless
// ones are stopped with a signal, so every line leaves at once as on a
// console. The kernel's tick waits (the delivery module's polls of INIT and
// DONE) advance a virtual clock instead of sleeping.
#include <stdio.h>

#include <vxsim.h>

namespace
{
struct Harness
{
	Harness()
	{
		setvbuf(stdout, NULL, _IOLBF, 0);
		vxsim::SetVirtualTicks(true);
	}
} theHarness;
} // namespace
