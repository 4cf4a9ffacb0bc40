// The payload records as the file lays them out, and the byte sum.
#include "payloadtestsupport.h"

#include <include/server/classtavpayload.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace payloadtest;

namespace
{

TEST(PayloadRecordsTest, EntryFieldsLandAtTheirFileOffsets)
{
	structPayloadHeader theHeader;
	memset(&theHeader, 0, sizeof(theHeader));
	theHeader.dwEndianessCheckPattern = CNSTclassTAVDeviceENDIANESSCHECKPATTERN;
	structDeviceConfiguration &e = theHeader.theDeviceConfiguration[5];
	e.dwNTAVVendorCode = 0xABCD;
	e.dwNTAVDeviceID = 1;
	e.dwNTAVRevisionCode = 2;
	e.dwNTAVVersion = 3;
	e.dwBitstreamSize = 10;
	e.dwModuleSize = 20;
	e.dwBitstreamOffset = 3080;
	e.dwModuleOffset = 3090;
	e.wDeviceType = 4;
	e.ecProgrammingMode = ecTAVJTAGBoundaryScanProgrammingMode;
	e.dwBitstreamCheckSum = 0x11223344;
	e.dwModuleCheckSum = 0x55667788;

	Bytes expected(3080, 0);
	// The endianness pattern fills bytes 0 to 3; bytes 4 to 7 stay zero, and entry records start
	// at byte 8.
	Put32(&expected, 0, 0x01234567);
	// Entries are 48 bytes each, so entry 5 starts at 8 + 240 = 248.
	const size_t o = 8 + 48 * 5;
	Put32(&expected, o + 0, 0xABCD);
	Put32(&expected, o + 4, 1);
	Put32(&expected, o + 8, 2);
	Put32(&expected, o + 12, 3);
	Put32(&expected, o + 16, 10);
	Put32(&expected, o + 20, 20);
	Put32(&expected, o + 24, 3080);
	Put32(&expected, o + 28, 3090);
	Put16(&expected, o + 32, 4);
	// The 16-bit device type is followed by two zero bytes, so the programming mode sits at o + 36
	// and must encode as 1.
	Put32(&expected, o + 36, 1);
	Put32(&expected, o + 40, 0x11223344);
	Put32(&expected, o + 44, 0x55667788);
	const uint8_t *p = reinterpret_cast<const uint8_t *>(&theHeader);
	// The comparison also requires sizeof(theHeader) to be exactly 3080, the offset given to the
	// bitstream.
	EXPECT_EQ(Bytes(p, p + sizeof(theHeader)), expected);
}

TEST(PayloadRecordsTest, ByteSumMatchesAPlainSumAtEveryLengthAndAlignment)
{
	Bytes data = RandomBytes(3000, 42);
	// Starts 0, 1, 3 and 7 move the data off word alignment. Lengths step by 1 up to 40 and then
	// by 97: 41, 138, 235 and so on.
	for (size_t start : {0u, 1u, 3u, 7u})
		for (size_t n = 0; n + start <= data.size(); n += (n < 40 ? 1 : 97))
		{
			Bytes blob(data.begin() + static_cast<long>(start), data.begin() + static_cast<long>(start + n));
			ASSERT_EQ(PayloadByteSum(data.data() + start, static_cast<apiDWORD>(n)), ByteSum(blob))
				<< "start " << start << " length " << n;
		}
}

TEST(PayloadRecordsTest, ByteSumKnownValuesWrapAndPieces)
{
	// 'a' + 'b' + 'c' = 97 + 98 + 99 = 294.
	EXPECT_EQ(PayloadByteSum("abc", 3), 294u);
	EXPECT_EQ(PayloadByteSum(nullptr, 0), 0u);
	// 17 MiB of 0xFF sum to more than 2^32: the sum wraps.
	Bytes ff(17u << 20, 0xFF);
	// 255 × 17 × 2^20 = 4545576960 is above 2^32, so the expected value is that product reduced
	// modulo 2^32.
	EXPECT_EQ(PayloadByteSum(ff.data(), static_cast<apiDWORD>(ff.size())),
			  static_cast<apiDWORD>(255ull * ff.size()));
	// Summed in uneven pieces it comes out the same.
	apiDWORD dwSum = 0;
	size_t done = 0;
	// Pieces grow 1, 4, 13, 40, and so on, with the running sum passed back in. The min below
	// clips the last piece to what is left.
	for (size_t piece = 1; done < ff.size(); piece = piece * 3 + 1)
	{
		size_t n = std::min(piece, ff.size() - done);
		dwSum = PayloadByteSum(ff.data() + done, static_cast<apiDWORD>(n), dwSum);
		done += n;
	}
	EXPECT_EQ(dwSum, static_cast<apiDWORD>(255ull * ff.size()));
}

} // namespace
