/*
 * sockettable.h - what this network's table of TCP sockets shows, for tests
 * that must see a listener without connecting to it (a server that renews
 * its listener would take a probe for a client).
 */
#ifndef TESTS_SUPPORT_SOCKETTABLE_H
#define TESTS_SUPPORT_SOCKETTABLE_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace sockettable
{
/* True when a socket of this network listens on the TCP port. */
inline bool Listening(uint16_t wPort)
{
	std::ifstream table("/proc/self/net/tcp");
	std::string szLine;
	std::getline(table, szLine); /* the heading */
	while (std::getline(table, szLine))
	{
		unsigned uPort = 0, uState = 0;
		if (std::sscanf(szLine.c_str(), " %*u: %*x:%x %*x:%*x %x", &uPort, &uState) == 2 && uPort == wPort &&
			uState == 0x0A)
			return true;
	}
	return false;
}
} // namespace sockettable

#endif
