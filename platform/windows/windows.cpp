// Windows base functions of the stand-in.
#include "windows.h"

#include <stdarg.h>
#include <stdio.h>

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
