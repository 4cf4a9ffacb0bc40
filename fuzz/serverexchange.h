/*
 * serverexchange.h - what the two server harnesses share: the generated
 * server runs whole in a thread of the harness, serving on 127.0.0.1, and
 * every input is what one client sends on one data connection: the record
 * (structCorvaleFunctionControl) and the vector bytes. The client then reads
 * until the server closes; a server that neither answers nor closes within
 * the limit is reported as a hang.
 */
#ifndef FUZZ_SERVEREXCHANGE_H
#define FUZZ_SERVEREXCHANGE_H

#include "loopback.h"

#include <support/privatenetwork.h>

#include <stdio.h>

#include <string>
#include <thread>

namespace fuzzsupport
{
/* The channels time out after 2 s per socket call; a transfer of the
 * largest vector takes a few of them at most. */
constexpr int kServerAnswerLimitMs = 20000;

/* The server never returns, and the kernel stand-in's exit hook (made by the
 * first taskSpawn) waits for its tasks: when libFuzzer ends the process, it
 * ends at once with its status. Registered once the server has served a
 * client, so after that hook, and so run before it. */
inline void EndWithoutWaiting(int iStatus, void *) { _exit(iStatus); }

/* The process moves into a private network where one can be had (as root,
 * or through a user namespace): the host server listens on every interface,
 * and there only this loopback is; nothing else there can take the server's
 * port while the server renews its listener. Called from
 * LLVMFuzzerInitialize: a user namespace takes only a process of one thread,
 * and libFuzzer starts its memory watch thread before the first input. */
inline void EnterPrivateNetwork()
{
	std::string szWhy;
	if (!privatenetwork::PrivateNetwork(&szWhy))
		fprintf(stderr, "tavfuzz: %s; the server runs on this host's network\n", szWhy.c_str());
}

/* Starts pfnServer(address, port) once in a thread of its own and returns the
 * port. */
template <typename Server> uint16_t StartServerOnce(Server pfnServer, bool bPortPair)
{
	static uint16_t wPort = 0;
	if (wPort == 0)
	{
		wPort = FreeLoopbackPort(bPortPair);
		static char szAddress[] = "127.0.0.1";
		std::thread(pfnServer, szAddress, wPort).detach();
	}
	return wPort;
}

/* Connects to the server, waiting up to 10 s for it to listen (it may be
 * between two listeners of its own). */
inline int ConnectToServer(uint16_t wPort)
{
	for (int iTry = 0; iTry < 10000; ++iTry)
	{
		int s = ConnectLoopback(wPort);
		if (s >= 0)
			return s;
		uninterrupted::Sleep(std::chrono::milliseconds(1));
	}
	fprintf(stderr, "tavfuzz: the server does not listen on port %u\n", unsigned(wPort));
	abort();
}

inline void OneExchange(uint16_t wPort, const uint8_t *ptrData, size_t size)
{
	int s = ConnectToServer(wPort);
	SendAllAndShut(s, ptrData, size);
	DrainUntilClosed(s, kServerAnswerLimitMs);
	CloseAtOnce(s);
	static bool bEndRegistered = false;
	if (!bEndRegistered)
		bEndRegistered = on_exit(EndWithoutWaiting, nullptr) == 0;
}
} // namespace fuzzsupport

#endif
