/*
 * windows.h - stand-in for the few Windows base definitions the host code
 * uses, on Linux.
 *
 * Holds the Win32 scalar type names of an ANSI (_MBCS) build and wsprintfA.
 * wsprintfA keeps the Windows limit: it writes at most 1024 bytes, the
 * terminator included, and returns the number of characters stored.
 * Floating-point conversions, which Windows' wsprintfA lacks, are not
 * refused; the host code never asks for them.
 *
 * The thread and time calls of the host programs:
 * - GetCurrentThread returns the pseudo handle of the calling thread, as
 *   Windows does; it is valid only in that thread and needs no closing.
 * - SetThreadPriority takes that pseudo handle and a Windows priority level
 *   and maps the level onto the thread's nice value (TIME_CRITICAL and
 *   HIGHEST raise it, IDLE and LOWEST lower it). It is best effort: a level
 *   the system refuses (raising needs privilege here) leaves the priority as
 *   it was and returns FALSE; another handle or an unknown level is FALSE too.
 * - Sleep waits the given milliseconds, a signal does not cut it short.
 * - stricmp (and _stricmp) compares two strings ignoring the case of ASCII
 *   letters, as strcasecmp does.
 */
#ifndef PLATFORM_WINDOWS_WINDOWS_H
#define PLATFORM_WINDOWS_WINDOWS_H

#include <stddef.h>
#include <stdint.h>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef UINT *PUINT;
typedef char CHAR;
typedef char TCHAR;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef char *LPTSTR;
typedef const char *LPCTSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAKEWORD(low, high) ((WORD)(((BYTE)(low)) | (((WORD)((BYTE)(high))) << 8)))
#define LOBYTE(w) ((BYTE)((w) & 0xff))
#define HIBYTE(w) ((BYTE)(((w) >> 8) & 0xff))

typedef void *HANDLE;

/* Thread priority levels. */
#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15

HANDLE GetCurrentThread(void);
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
void Sleep(DWORD dwMilliseconds);
int stricmp(const char *szString1, const char *szString2);
#define _stricmp stricmp

/* Message-box styles and answers (ReportError takes and returns them). */
#define MB_OK 0x00000000U
#define IDOK 1

/* Largest output of wsprintfA in bytes, terminator included. */
#define WSPRINTF_MAX_OUTPUT 1024

int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...)
#if defined(__GNUC__)
	__attribute__((format(printf, 2, 3)))
#endif
	;
#define wsprintf wsprintfA

#endif
