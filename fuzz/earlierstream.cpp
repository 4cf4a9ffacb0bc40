// Command upload streams played by the earlier delivery module on the
// simulated FPGA, from a buffer of exactly the stream's size so that a read
// past its end is caught. The earlier module takes every byte of the stream
// as an opcode, so each byte is dispatched once; the tick clock runs
// virtually.
#include <include/server/classtavbstreamdelivery.h>

#include <simfpga.h>
#include <vxsim.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace tavearlier;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	vxsim::SetVirtualTicks(true);
	board::SimFpga::Options options;
	options.bKeepReceived = false;
	options.bLogWords = false;
	options.bLogTck = false;
	board::SimFpga theFpga(options);
	uint8_t *ptrBase = board::MapWindow(4, &theFpga);
	if (ptrBase == nullptr)
		abort();
	{
		classTAVPlatform thePlatform;
		classTAVBStreamDeliveryModule theModule(ptrBase, &thePlatform);
		std::unique_ptr<uint8_t[]> ptrStream(new uint8_t[size ? size : 1]);
		if (size)
			memcpy(ptrStream.get(), ptrData, size);
		theModule.JTAGUpload(apiDWORD(size), size ? ptrStream.get() : nullptr);
		theModule.JTAGDownload(apiDWORD(size), ptrStream.get());
		theModule.OctaportUpload(apiDWORD(size), ptrStream.get());
	}
	board::UnmapWindow(ptrBase);
	return 0;
}
