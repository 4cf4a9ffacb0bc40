// The tick clock: 60 ticks per second, taskDelay semantics, and the virtual
// mode in which delays only advance the count.
#include <gtest/gtest.h>

#include <sysLib.h>
#include <taskLib.h>
#include <tickLib.h>
#include <vxsim.h>

namespace
{

TEST(TickClock, RunsAtSixtyTicksPerSecond)
{
	EXPECT_EQ(sysClkRateGet(), 60);
}

TEST(TickClock, VirtualDelaysAdvanceTheCountExactly)
{
	// In virtual mode taskDelay adds to the count without waiting, so 60 * 3600 ticks return at
	// once.
	vxsim::SetVirtualTicks(true);
	ASSERT_TRUE(vxsim::VirtualTicks());
	struct
	{
		int ticks;
		STATUS status;
		ULONG advance;
	} cases[] = {
		{5000, OK, 5000}, {1, OK, 1}, {0, OK, 0}, {-1, ERROR, 0}, {60 * 3600, OK, 60 * 3600},
	};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.ticks);
		ULONG before = tickGet();
		// Every call is counted, even the refused -1 and the zero-tick delay.
		unsigned long calls = vxsim::TaskDelayCalls();
		EXPECT_EQ(taskDelay(c.ticks), c.status);
		EXPECT_EQ(tickGet() - before, c.advance);
		EXPECT_EQ(vxsim::TaskDelayCalls(), calls + 1);
	}
	// Restored so later tests run on the real clock, which RealDelayWaitsForTheTicks asserts.
	vxsim::SetVirtualTicks(false);
}

TEST(TickClock, SwitchingModesKeepsTheCountMonotonic)
{
	ULONG t0 = tickGet();
	vxsim::SetVirtualTicks(true);
	ULONG t1 = tickGet();
	EXPECT_GE(t1, t0);
	ASSERT_EQ(taskDelay(100000), OK);
	EXPECT_EQ(tickGet(), t1 + 100000);
	vxsim::SetVirtualTicks(false);
	EXPECT_FALSE(vxsim::VirtualTicks());
	ULONG t2 = tickGet();
	// Leaving virtual mode keeps the advanced count rather than dropping back to real time.
	EXPECT_GE(t2, t1 + 100000);
	EXPECT_GE(tickGet(), t2);
}

TEST(TickClock, RealDelayWaitsForTheTicks)
{
	ASSERT_FALSE(vxsim::VirtualTicks());
	ULONG before = tickGet();
	EXPECT_EQ(taskDelay(2), OK);
	// A real two-tick delay lets at least two ticks pass.
	EXPECT_GE(tickGet(), before + 2);
	EXPECT_EQ(taskDelay(0), OK);
	EXPECT_EQ(taskDelay(-5), ERROR);
}

} // namespace
