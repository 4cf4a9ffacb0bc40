// Windows base functions of the stand-in.
#include "windows.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <strings.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...)
{
	if (lpOut == NULL || lpFmt == NULL)
		return 0;
	va_list args;
	va_start(args, lpFmt);
	int nLength = vsnprintf(lpOut, WSPRINTF_MAX_OUTPUT, lpFmt, args);
	va_end(args);
	if (nLength < 0)
	{
		lpOut[0] = '\0';
		return 0;
	}
	// Windows reports what it stored, not what the text would have needed.
	return nLength < WSPRINTF_MAX_OUTPUT ? nLength : WSPRINTF_MAX_OUTPUT - 1;
}

namespace
{
// Windows' pseudo handle of the current thread: (HANDLE)-2.
HANDLE CurrentThreadPseudoHandle()
{
	return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

// Nice value of a Windows priority level; false for a level Windows lacks.
bool NiceOfLevel(int nPriority, int *ptrNice)
{
	switch (nPriority)
	{
	case THREAD_PRIORITY_IDLE: *ptrNice = 19; return true;
	case THREAD_PRIORITY_LOWEST: *ptrNice = 10; return true;
	case THREAD_PRIORITY_BELOW_NORMAL: *ptrNice = 5; return true;
	case THREAD_PRIORITY_NORMAL: *ptrNice = 0; return true;
	case THREAD_PRIORITY_ABOVE_NORMAL: *ptrNice = -5; return true;
	case THREAD_PRIORITY_HIGHEST: *ptrNice = -10; return true;
	case THREAD_PRIORITY_TIME_CRITICAL: *ptrNice = -20; return true;
	default: return false;
	}
}
} // namespace

HANDLE GetCurrentThread(void)
{
	return CurrentThreadPseudoHandle();
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority)
{
	int nNice = 0;
	if (hThread != CurrentThreadPseudoHandle() || !NiceOfLevel(nPriority, &nNice))
		return FALSE;
	// On Linux the nice value of a thread id is that thread's alone.
	return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nNice) == 0 ? TRUE : FALSE;
}

void Sleep(DWORD dwMilliseconds)
{
	struct timespec tsLeft = {static_cast<time_t>(dwMilliseconds / 1000),
							  static_cast<long>(dwMilliseconds % 1000) * 1000000L};
	while (nanosleep(&tsLeft, &tsLeft) != 0 && errno == EINTR)
	{
	}
}

int stricmp(const char *szString1, const char *szString2)
{
	return strcasecmp(szString1, szString2);
}
