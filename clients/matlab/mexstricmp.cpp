/* stricmp for a Windows stand-in that lacks it: ASCII case-insensitive, as strcasecmp. */
#include <strings.h>

int stricmp(const char *szString1, const char *szString2) { return strcasecmp(szString1, szString2); }
