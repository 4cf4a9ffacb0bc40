/*
 * ticks.cpp - system clock, tick counter and task delay of the stand-in.
 *
 * Real mode: the tick count follows the monotonic clock at 60 ticks per
 * second and taskDelay sleeps until the tick it waits for. Virtual mode: the
 * count is frozen at the moment the mode was switched on and advances only by
 * the ticks that taskDelay is asked for, so code that polls for thousands of
 * ticks runs in microseconds and tick counts are exact.
 */
#include <vxWorks.h>
#include <sysLib.h>
#include <taskLib.h>
#include <tickLib.h>
#include <vxsim.h>

#include <errno.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace
{
constexpr int kTicksPerSecond = 60;

struct TickClock
{
	std::mutex lock;
	bool bVirtual = false;
	timespec tsStart{};
	bool bStarted = false;
	/* Added to the real count so the count stays monotonic across modes. */
	int64_t lwOffset = 0;
	/* The count while in virtual mode. */
	uint64_t uVirtualCount = 0;
};

TickClock &Clock()
{
	static TickClock clock;
	return clock;
}

std::atomic<unsigned long> gDelayCalls{0};

timespec Now()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return ts;
}

/* Real ticks since the clock was first used; the lock is held. */
uint64_t RealTicks(TickClock &c)
{
	if (!c.bStarted)
	{
		c.tsStart = Now();
		c.bStarted = true;
	}
	timespec ts = Now();
	int64_t ns = (int64_t(ts.tv_sec) - c.tsStart.tv_sec) * 1000000000LL + (ts.tv_nsec - c.tsStart.tv_nsec);
	return uint64_t(ns / (1000000000LL / kTicksPerSecond));
}

uint64_t Count(TickClock &c)
{
	if (c.bVirtual)
		return c.uVirtualCount;
	return uint64_t(int64_t(RealTicks(c)) + c.lwOffset);
}

/* The monotonic time at which real tick `tick` begins; the lock is held. */
timespec TickTime(TickClock &c, uint64_t tick)
{
	int64_t ns = int64_t(tick) * (1000000000LL / kTicksPerSecond) + c.tsStart.tv_nsec;
	timespec ts;
	ts.tv_sec = c.tsStart.tv_sec + time_t(ns / 1000000000LL);
	ts.tv_nsec = long(ns % 1000000000LL);
	return ts;
}
} // namespace

int sysClkRateGet(void)
{
	return kTicksPerSecond;
}

ULONG tickGet(void)
{
	TickClock &c = Clock();
	std::lock_guard<std::mutex> guard(c.lock);
	return ULONG(Count(c));
}

STATUS taskDelay(int ticks)
{
	gDelayCalls.fetch_add(1);
	if (ticks < 0)
	{
		errno = EINVAL;
		return ERROR;
	}
	TickClock &c = Clock();
	timespec tsWake;
	{
		std::lock_guard<std::mutex> guard(c.lock);
		if (c.bVirtual || ticks == 0)
		{
			if (c.bVirtual)
				c.uVirtualCount += uint64_t(ticks);
			tsWake = timespec{};
		}
		else
		{
			/* Wake at the start of the tick `ticks` after the current one. */
			tsWake = TickTime(c, RealTicks(c) + uint64_t(ticks));
		}
	}
	if (tsWake.tv_sec == 0 && tsWake.tv_nsec == 0)
	{
		/* No host yield for a zero delay: on a busy host each one costs a
		 * whole scheduler slice, and the JTAG player makes tens of thousands
		 * per configuration. */
		if (ticks != 0)
			sched_yield();
		return OK;
	}
	while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &tsWake, nullptr) == EINTR)
	{
	}
	return OK;
}

namespace vxsim
{

void SetVirtualTicks(bool bOn)
{
	TickClock &c = Clock();
	std::lock_guard<std::mutex> guard(c.lock);
	if (bOn == c.bVirtual)
		return;
	if (bOn)
	{
		c.uVirtualCount = Count(c);
		c.bVirtual = true;
	}
	else
	{
		c.bVirtual = false;
		c.lwOffset = int64_t(c.uVirtualCount) - int64_t(RealTicks(c));
	}
}

bool VirtualTicks()
{
	TickClock &c = Clock();
	std::lock_guard<std::mutex> guard(c.lock);
	return c.bVirtual;
}

unsigned long TaskDelayCalls()
{
	return gDelayCalls.load();
}

} // namespace vxsim
