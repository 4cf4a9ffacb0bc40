// A byte-swapped register view swaps through its platform object: a platform
// that replaces the two swaps gets every swap of Upload, Download and Modify,
// while the platform class itself swaps the bytes.
#include <gtest/gtest.h>

#include <include/server/classregister.h>

#include <cstring>

namespace
{

/* Swaps by rotating instead of reversing, so its use shows in the unit, and counts its calls. */
class RotatingPlatform : public classTAVPlatform
{
public:
	int iDWordSwaps = 0;
	int iWordSwaps = 0;
	enAPIReturnCodes DWORDEndianSwap(apiDWORD *ptrSource, apiDWORD *ptrDestination) override
	{
		++iDWordSwaps;
		*ptrDestination = (*ptrSource << 8) | (*ptrSource >> 24);
		return ecAPIFunctionSuccessful;
	}
	enAPIReturnCodes WORDEndianSwap(apiWORD *ptrSource, apiWORD *ptrDestination) override
	{
		++iWordSwaps;
		*ptrDestination = static_cast<apiWORD>((*ptrSource << 4) | (*ptrSource >> 12));
		return ecAPIFunctionSuccessful;
	}
};

classRegister Swapped(void *ptrUnit, unsigned int wWidth, pntr_classTAVPlatform ptrPlatform)
{
	classRegister r(static_cast<apiPHYSICALADDRESS>(ptrUnit), 0, static_cast<apiWORD>(8 * wWidth), 1, 1, 0, 0,
					wWidth, nullptr, nullptr, 0, ptrPlatform);
	r.bSwapAccess = 1;
	return r;
}

TEST(RegisterSwap, FourByteUnitSwapsThroughAReplacedPlatformSwap)
{
	RotatingPlatform platform;
	alignas(4) apiDWORD dwUnit = 0;
	classRegister r = Swapped(&dwUnit, 4, &platform);

	EXPECT_EQ(r.Upload(0x12345678u), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwUnit, 0x34567812u);
	EXPECT_EQ(platform.iDWordSwaps, 1);

	apiDWORD dwValue = 0;
	dwUnit = 0xA1B2C3D4u;
	EXPECT_EQ(r.Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0xB2C3D4A1u);
	EXPECT_EQ(platform.iDWordSwaps, 2);

	/* Read, swap, replace the field (all 32 bits), swap again, write. */
	EXPECT_EQ(r.Modify(0x0000FFFFu), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwUnit, 0x00FFFF00u);
	EXPECT_EQ(platform.iDWordSwaps, 4);
	EXPECT_EQ(platform.iWordSwaps, 0);
}

TEST(RegisterSwap, TwoByteUnitSwapsThroughAReplacedPlatformSwap)
{
	RotatingPlatform platform;
	alignas(2) apiWORD wUnit = 0;
	classRegister r = Swapped(&wUnit, 2, &platform);

	EXPECT_EQ(r.Upload(0x1234u), ecAPIFunctionSuccessful);
	EXPECT_EQ(wUnit, 0x2341u);
	apiDWORD dwValue = 0;
	EXPECT_EQ(r.Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x3412u);
	EXPECT_EQ(r.Modify(0x00F0u), ecAPIFunctionSuccessful);
	EXPECT_EQ(wUnit, 0x0F00u);
	EXPECT_EQ(platform.iWordSwaps, 4);
	EXPECT_EQ(platform.iDWordSwaps, 0);
}

TEST(RegisterSwap, PlatformClassReversesTheBytes)
{
	classTAVPlatform platform;
	alignas(4) apiDWORD dwUnit = 0;
	alignas(2) apiWORD wUnit = 0;
	classRegister r4 = Swapped(&dwUnit, 4, &platform);
	classRegister r2 = Swapped(&wUnit, 2, &platform);

	EXPECT_EQ(r4.Upload(0x12345678u), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwUnit, 0x78563412u);
	EXPECT_EQ(r2.Upload(0x1234u), ecAPIFunctionSuccessful);
	EXPECT_EQ(wUnit, 0x3412u);
	apiDWORD dwValue = 0;
	EXPECT_EQ(r4.Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x12345678u);
	EXPECT_EQ(r2.Download(&dwValue), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwValue, 0x1234u);

	/* The swap's own contract: source and destination may differ. */
	apiDWORD dwSource = 0x01020304u, dwDestination = 0;
	EXPECT_EQ(platform.DWORDEndianSwap(&dwSource, &dwDestination), ecAPIFunctionSuccessful);
	EXPECT_EQ(dwDestination, 0x04030201u);
	EXPECT_EQ(dwSource, 0x01020304u);
}

} // namespace
