// Configuration images sent through the delivery module's parallel port
// (OctaportUpload: the clear, the mirrored bytes on D7..D0 with CCLK, the
// wait for DONE) to the simulated FPGA, which checks the image as the real
// part does (sync word, length, CRC). The input is the image, from a buffer of
// exactly its size so that a read past its end is caught; the tick clock runs
// virtually, so the polls of INIT and DONE cost nothing.
//
// Whatever the image, the port must carry it whole: once the device has been
// cleared, every byte reaches its configuration logic, in order and as it
// was; no clock edge may come with a change of the lines it samples; and the
// upload succeeds only when the device reports DONE.
#include <include/server/classtavbstreamdelivery.h>

#include "simfpgawindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void Fault(const char *szWhat)
{
	fprintf(stderr, "tavfuzz: %s\n", szWhat);
	abort();
}

void CheckDelivery(const board::SimFpga &theFpga, enAPIReturnCodes ecResult, const uint8_t *ptrData, size_t size)
{
	if (theFpga.SetupViolations() != 0)
		Fault("a CCLK edge came with a change of the lines it samples");
	if (ecResult == ecAPIFunctionSuccessful && !theFpga.Done())
		Fault("the upload succeeded without DONE");
	if (theFpga.ClearCount() == 0)
		return;
	const std::vector<uint8_t> &received = theFpga.Received();
	if (received.size() != size || (size != 0 && memcmp(received.data(), ptrData, size) != 0))
		Fault("the bytes that reached the device are not the image");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	fuzzsupport::OnSimulatedFpga<classTAVPlatform, classTAVBStreamDeliveryModule>(
		true, ptrData, size, [&](classTAVBStreamDeliveryModule &theModule, board::SimFpga &theFpga, uint8_t *ptrImage) {
			enAPIReturnCodes ecResult = theModule.OctaportUpload(apiDWORD(size), ptrImage);
			if (memcmp(ptrImage, ptrData, size) != 0)
				Fault("the upload changed the caller's image");
			CheckDelivery(theFpga, ecResult, ptrData, size);
		});
	return 0;
}
