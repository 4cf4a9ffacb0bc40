// The data port of the generated corvale target server
// (serverapplication_vx.cpp, simulation mode, as _builds/corvaleserver.cmake
// builds it): the server runs whole in a task of the harness, and every input
// is one client's bytes on one connection: the record, whose length L is
// checked against the input vector's StorageCapacity, and the vector that is
// received into it, processed and sent back. The configuration server it
// spawns listens on the next port; it is not fed here (a sound exchange
// there loads the module it receives): the configuration harness runs its
// checks.
#define main corvale_serverapplication_vx_main
#include <_builds/server/corvale/serverapplications/serverapplication/serverapplication_vx.cpp>
#undef main

#include "serverexchange.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	fuzzsupport::EnterPrivateNetwork();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	uint16_t wPort = fuzzsupport::StartServerOnce(corvale_serverapplication_vx, true);
	fuzzsupport::OneExchange(wPort, ptrData, size);
	return 0;
}
