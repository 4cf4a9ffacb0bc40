// Serial-vector (JBAC) streams played by the delivery module on the simulated
// FPGA, from a buffer of exactly the stream's size so that a read past its end
// is caught. The tick clock runs virtually: the module's waits cost nothing.
//
// A RUNTEST count is the number of TCK cycles the next SIR runs, up to 2^32 - 1:
// a stream may rightly ask for an hour of clocking. The harness walks the
// commands as the player does and caps every count, so that each input plays
// in well under a second; everything else reaches the player as it is.
#include <include/server/classtavbstreamdelivery.h>

#include "simfpgawindow.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr uint32_t kRunTestCap = 1024;

uint32_t Be32(const uint8_t *p)
{
	return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

/* Caps the RUNTEST counts of the commands the player reaches. */
void CapRunTests(uint8_t *ptrStream, size_t size)
{
	uint64_t qwSdrSize = 0;
	size_t uAt = 0;
	while (uAt < size)
	{
		const uint64_t qwN = (qwSdrSize + 7) / 8;
		uint64_t qwAdvance;
		switch (ptrStream[uAt])
		{
		case 0: qwAdvance = 1; break;
		case 2: qwAdvance = uAt + 1 < size ? 2 + (ptrStream[uAt + 1] + 7) / 8 : 2; break;
		case 4:
		case 8: qwAdvance = 5; break;
		case 7:
		case 18:
		case 19:
		case 20:
		case 21: qwAdvance = 2; break;
		case 1:
		case 3:
		case 12:
		case 13:
		case 14: qwAdvance = 1 + qwN; break;
		case 11: qwAdvance = 2 + qwN; break;
		case 9:
		case 10:
		case 15:
		case 16:
		case 17: qwAdvance = 1 + 2 * qwN; break;
		default: return; /* the player stops at an unknown opcode */
		}
		if (uAt + qwAdvance > size)
			return;
		if (ptrStream[uAt] == 4 && Be32(ptrStream + uAt + 1) > kRunTestCap)
		{
			const uint32_t dwCapped = Be32(ptrStream + uAt + 1) % (kRunTestCap + 1);
			for (int i = 0; i < 4; ++i)
				ptrStream[uAt + 1 + i] = uint8_t(dwCapped >> (24 - 8 * i));
		}
		if (ptrStream[uAt] == 8)
			qwSdrSize = Be32(ptrStream + uAt + 1);
		uAt += size_t(qwAdvance);
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *ptrData, size_t size)
{
	fuzzsupport::OnSimulatedFpga<classTAVPlatform, classTAVBStreamDeliveryModule>(
		false, ptrData, size, [&](classTAVBStreamDeliveryModule &theModule, board::SimFpga &, uint8_t *ptrStream) {
			CapRunTests(ptrStream, size);
			theModule.JTAGUpload(apiDWORD(size), size ? ptrStream : nullptr);
		});
	return 0;
}
