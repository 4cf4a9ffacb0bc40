// The thread, time and string calls of the Windows stand-in.
#include <windows.h>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace
{
int OwnNice()
{
	return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// Runs fn on a thread of its own, so that priority changes stay there.
template <typename F> void OnOwnThread(F fn)
{
	// The join before returning keeps anything fn captured by reference alive while it runs, and
	// its checks report inside the calling test.
	std::thread t(fn);
	t.join();
}
} // namespace

TEST(WindowsThread, CurrentThreadIsOnePseudoHandle)
{
	HANDLE h = GetCurrentThread();
	EXPECT_NE(h, nullptr);
	EXPECT_EQ(h, GetCurrentThread());
	HANDLE hOther = nullptr;
	// The handle is taken on another thread; an equal value shows the handle does not name one
	// particular thread.
	OnOwnThread([&] { hOther = GetCurrentThread(); });
	EXPECT_EQ(h, hOther) << "a pseudo handle, the same in every thread";
}

TEST(WindowsThread, LoweringThePriorityChangesOnlyTheCallingThread)
{
	// Read on this thread before the worker changes its own level, to show later that this thread
	// was left alone.
	const int nBefore = OwnNice();
	OnOwnThread([] {
		EXPECT_EQ(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST), TRUE);
		// The expected nice values are 10 for the lowest level and 19 for idle, the top of the
		// Linux nice range.
		EXPECT_EQ(OwnNice(), 10);
		EXPECT_EQ(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE), TRUE);
		EXPECT_EQ(OwnNice(), 19);
	});
	EXPECT_EQ(OwnNice(), nBefore);
}

// Raising needs privilege: with it the level is set, without it the call
// says FALSE and nothing changes. Either way the caller goes on.
TEST(WindowsThread, TimeCriticalIsBestEffort)
{
	OnOwnThread([] {
		const int nBefore = OwnNice();
		BOOL bRaised = SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
		// Either outcome passes; the test fails only when the result and the nice value disagree.
		if (bRaised)
			EXPECT_EQ(OwnNice(), -20);
		else
			EXPECT_EQ(OwnNice(), nBefore);
	});
}

TEST(WindowsThread, UnknownLevelsAndHandlesAreRefused)
{
	OnOwnThread([] {
		const int nBefore = OwnNice();
		// Every level in this list must be refused, and the check after the loop shows that no
		// refusal changed the thread's nice value.
		for (int nLevel : {3, 7, -3, 16, -16})
			EXPECT_EQ(SetThreadPriority(GetCurrentThread(), nLevel), FALSE) << nLevel;
		int iSomething = 0;
		// A pointer to an ordinary variable and a null handle are refused just like the unknown
		// levels.
		EXPECT_EQ(SetThreadPriority(&iSomething, THREAD_PRIORITY_LOWEST), FALSE);
		EXPECT_EQ(SetThreadPriority(nullptr, THREAD_PRIORITY_LOWEST), FALSE);
		EXPECT_EQ(OwnNice(), nBefore);
	});
}

TEST(WindowsTime, SleepWaitsAtLeastTheGivenTime)
{
	// 0 tests an immediate return, and 1100 runs past one second, so both the whole seconds and
	// the remainder must be waited.
	for (DWORD dwMs : {0u, 1u, 30u, 1100u})
	{
		auto tStart = std::chrono::steady_clock::now();
		Sleep(dwMs);
		auto tElapsed = std::chrono::steady_clock::now() - tStart;
		// Only a lower bound is checked, because the scheduler may wake the thread late.
		EXPECT_GE(tElapsed, std::chrono::milliseconds(dwMs)) << dwMs;
	}
}

TEST(WindowsString, StricmpIgnoresTheCaseOfLetters)
{
	struct
	{
		const char *a;
		const char *b;
		int nSign;
	} theCases[] = {
		{"ecServerBigEndian", "ECSERVERBIGENDIAN", 0},
		{"ecServerBigEndian", "ecserverbigendian", 0},
		{"", "", 0},
		{"abc", "ABD", -1},
		{"ABD", "abc", 1},
		{"ab", "AB c", -1},
		{"little", "ecServerBigEndian", 1},
	};
	for (const auto &c : theCases)
	{
		int n = stricmp(c.a, c.b);
		// stricmp may return any magnitude, so the result is reduced to -1, 0 or 1. For example,
		// "ab" against "AB c" matches for two letters, then the end of "ab" sorts before the
		// space, giving -1.
		EXPECT_EQ((n > 0) - (n < 0), c.nSign) << c.a << " / " << c.b;
		// _stricmp must give exactly the same value as stricmp, not just the same sign.
		EXPECT_EQ(_stricmp(c.a, c.b), n);
	}
}
