// The target server's kernel calls, run by the call-site test.
#ifndef TESTS_PLATFORM_VXWORKS_CALLSITES_H
#define TESTS_PLATFORM_VXWORKS_CALLSITES_H

/* Runs the stop handshake twice; the log of what happened. */
const char *RunCallSites(const char *szAddress, unsigned short wPort);

#endif
