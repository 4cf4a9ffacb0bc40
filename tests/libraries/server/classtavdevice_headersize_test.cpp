// A split header whose entry claims a bitstream far larger than the bitstream
// file: the upload fails without ever asking the allocator for that size.
#include <include/server/classtavdevice.h>

#include <support/testfiles.h>

#include <gtest/gtest.h>

#include <simfpga.h>
#include <vxsim.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <support/largestallocation.h>

namespace
{

// Stores dwValue at dwOffset low byte first, one byte per step; operator[] never grows the string,
// so the caller must have sized it to at least dwOffset + 4 bytes.
void Put32(std::string *ptrBytes, size_t dwOffset, uint32_t dwValue)
{
	for (int i = 0; i < 4; ++i)
		(*ptrBytes)[dwOffset + i] = static_cast<char>(dwValue >> (8 * i));
}

TEST(TAVDeviceHeaderSize, BitstreamSizeBeyondTheFileAllocatesNothing)
{
	testfiles::TempDir dir("tavheadersize");
	// The bitstream size written into entry 0, many orders of magnitude above the 64 bytes that
	// bitstream.bit actually holds.
	const uint32_t dwClaimed = 0xF0000000u;
	std::string szModule = "module bytes";
	uint32_t dwModuleSum = 0;
	for (unsigned char c : szModule)
		dwModuleSum += c;

	std::string szHeader(3080, '\0');
	// The first word is the byte-order marker, written low byte first so a little-endian reader
	// takes the header as its own order.
	Put32(&szHeader, 0, 0x01234567u);
	Put32(&szHeader, 8 + 16, dwClaimed);
	Put32(&szHeader, 8 + 20, static_cast<uint32_t>(szModule.size()));
	// The module size and byte sum are consistent, so the only inconsistency the upload can hit is
	// the claimed bitstream size.
	Put32(&szHeader, 8 + 44, dwModuleSum);
	testfiles::WriteFile(dir / "header.bin", szHeader);
	testfiles::WriteFile(dir / "bitstream.bit", std::string(64, '\x5A'));
	testfiles::WriteFile(dir / "module.out", szModule);

	board::SimFpga fpga;
	apiBYTE *ptrWindow = board::MapWindow(4, &fpga);
	ASSERT_NE(ptrWindow, nullptr);
	vxsim::SetVirtualTicks(true);
	classTAVPlatform platform;
	{
		classTAVDevice device(0, 0, ptrWindow, &platform);
		std::string h = dir / "header.bin", s = dir / "bitstream.bit", m = dir / "module.out";
		// Cleared right before the upload so the recorded peak covers only allocations made during
		// that call.
		largestallocation::Reset();
		EXPECT_EQ(device.UploadPayloadFromFile(h.data(), s.data(), m.data()), ecAPIFunctionFailed);
		EXPECT_LT(largestallocation::LargestRequest(), size_t(1) << 20);
	}
	// Checked after the device's scope has closed: neither the failed upload nor the destructor
	// drove any write to the simulated FPGA.
	EXPECT_EQ(fpga.WriteCount(), 0u);
	vxsim::SetVirtualTicks(false);
	board::UnmapWindow(ptrWindow);
}

} // namespace
