/*
 * simfpgawindow.h - one input of a delivery-module harness: a fresh simulated
 * FPGA on a bus window of its own (pin logs off), the tick clock virtual so
 * the module's waits cost nothing, and the input copied into a buffer of
 * exactly its size so that a read past its end is caught.
 *
 * Platform and Module are the delivery module and its platform, of either
 * library; body(theModule, theFpga, ptrCopy) plays the input.
 */
#ifndef FUZZ_SIMFPGAWINDOW_H
#define FUZZ_SIMFPGAWINDOW_H

#include <simfpga.h>
#include <vxsim.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace fuzzsupport
{
template <class Platform, class Module, class Body>
void OnSimulatedFpga(bool bKeepReceived, const uint8_t *ptrData, size_t size, Body body)
{
	vxsim::SetVirtualTicks(true);
	board::SimFpga::Options options;
	options.bKeepReceived = bKeepReceived;
	options.bLogWords = false;
	options.bLogTck = false;
	board::SimFpga theFpga(options);
	uint8_t *ptrBase = board::MapWindow(4, &theFpga);
	if (ptrBase == nullptr)
		abort();
	{
		Platform thePlatform;
		Module theModule(ptrBase, &thePlatform);
		std::unique_ptr<uint8_t[]> ptrCopy(new uint8_t[size ? size : 1]);
		if (size)
			memcpy(ptrCopy.get(), ptrData, size);
		body(theModule, theFpga, ptrCopy.get());
	}
	board::UnmapWindow(ptrBase);
}
} // namespace fuzzsupport

#endif
