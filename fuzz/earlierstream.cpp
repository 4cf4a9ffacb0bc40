// Command upload streams played by the earlier delivery module on the
// simulated FPGA, from a buffer of exactly the stream's size so that a read
// past its end is caught. The earlier module takes every byte of the stream
// as an opcode, so each byte is dispatched once; the tick clock runs
// virtually.
#include <include/server/classtavbstreamdelivery.h>

#include "simfpgawindow.h"

using namespace tavearlier;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	fuzzsupport::OnSimulatedFpga<classTAVPlatform, classTAVBStreamDeliveryModule>(
		false, ptrData, size, [&](classTAVBStreamDeliveryModule &theModule, board::SimFpga &, uint8_t *ptrStream) {
			theModule.JTAGUpload(apiDWORD(size), size ? ptrStream : nullptr);
			theModule.JTAGDownload(apiDWORD(size), ptrStream);
			theModule.OctaportUpload(apiDWORD(size), ptrStream);
		});
	return 0;
}
