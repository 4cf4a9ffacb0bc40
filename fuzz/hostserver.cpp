// The generated corvale host server (serverapplication_nt.cpp, simulation
// mode, built as tests/_builds/hostapps builds it: _HOSTBUILD and MFC's socket
// prelude): the server runs whole in a thread of the harness, and every input
// is one client's bytes on one connection: the record, whose length L is
// checked against the vectors' element count, and the vector that is
// received into the input vector, processed and sent back.
//
// The host channel listens on every interface (as the host program does);
// the client here connects over 127.0.0.1.
#define main corvale_serverapplication_nt_main
#include <_builds/server/corvale/serverapplications/serverapplication/serverapplication_nt.cpp>
#undef main

#include "serverexchange.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	fuzzsupport::EnterPrivateNetwork();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	/* As the program's main does: the sockets are started, then the server
	 * runs, in the same thread. */
	auto pfnMain = [](char *szAddress, apiWORD wPort) {
		if (!AfxSocketInit())
			abort();
		corvale_serverapplication_nt(szAddress, wPort);
	};
	uint16_t wPort = fuzzsupport::StartServerOnce(+pfnMain, false);
	fuzzsupport::OneExchange(wPort, ptrData, size);
	return 0;
}
